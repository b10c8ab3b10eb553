import { useEffect, useRef, type CSSProperties } from "react";
import { MousePointer2Icon } from "lucide-react";

const initialStyle: CSSProperties = {
  transform: "translate3d(0px, 0px, 0)",
  transition: "opacity 0.1s ease-out",
};

/**
 * A pointer drawn by the page for windows whose system pointer is hidden. Mouse moves only record the position;
 * the element moves once per animation frame, by its transform alone, so following the mouse never re-renders.
 * `offset` moves the drawing up and left of the mouse by that many pixels.
 */
export function CustomCursor({ offset = 0 }: { offset?: number }) {
  const cursorRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const cursor = cursorRef.current;
    if (!cursor) return;
    const position = { x: 0, y: 0 };
    let visible = false;
    let frame = 0;

    const follow = () => {
      if (visible) cursor.style.transform = `translate3d(${position.x}px, ${position.y}px, 0)`;
      frame = requestAnimationFrame(follow);
    };
    const onMouseMove = (event: MouseEvent) => {
      position.x = event.clientX - offset;
      position.y = event.clientY - offset;
      if (!visible) {
        visible = true;
        cursor.style.opacity = "1";
      }
    };
    const hide = () => {
      visible = false;
      cursor.style.opacity = "0";
    };

    frame = requestAnimationFrame(follow);
    document.addEventListener("mousemove", onMouseMove, { passive: true });
    document.documentElement.addEventListener("mouseleave", hide);
    window.addEventListener("blur", hide);
    return () => {
      document.removeEventListener("mousemove", onMouseMove);
      document.documentElement.removeEventListener("mouseleave", hide);
      window.removeEventListener("blur", hide);
      cancelAnimationFrame(frame);
    };
  }, [offset]);

  return (
    <div
      ref={cursorRef}
      className="pointer-events-none fixed top-0 left-0 z-[9999] opacity-0 will-change-transform"
      style={initialStyle}
    >
      <MousePointer2Icon className="h-5 w-5 fill-secondary stroke-primary drop-shadow-2xl" />
    </div>
  );
}
