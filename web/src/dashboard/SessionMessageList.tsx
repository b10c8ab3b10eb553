import { Bot, User } from "lucide-react";
import { Fragment, type RefObject, useEffect } from "react";

import type { Message } from "@/data/conversation";
import { Badge } from "@/ui/Badge";
import { cn } from "@/ui/cn";
import { MarkdownMessage } from "@/ui/MarkdownMessage";

const SCROLL_DELAY_MS = 100;

interface SessionMessageListProps {
  messages: readonly Message[];
  messagesEndRef: RefObject<HTMLDivElement | null>;
}

/** A conversation as chat bubbles, the day written before the first message of each local day. */
export function SessionMessageList({ messages, messagesEndRef }: SessionMessageListProps) {
  // An empty list has no end worth showing: scrolling to it would move the page under the pointer just as it
  // opens, and a click aimed at what was there would land on something else.
  useEffect(() => {
    if (messages.length === 0) return;
    const scroll = setTimeout(
      () => messagesEndRef.current?.scrollIntoView({ behavior: "smooth" }),
      SCROLL_DELAY_MS,
    );
    return () => clearTimeout(scroll);
  }, [messages.length, messagesEndRef]);

  return (
    <div className="flex flex-col gap-4" data-slot="session-messages">
      {messages.map((message, index) => {
        const fromUser = message.role === "user";
        const day = new Date(message.timestamp).toDateString();
        const previous = messages[index - 1];
        const firstOfDay = !previous || new Date(previous.timestamp).toDateString() !== day;
        return (
          <Fragment key={message.id}>
            {firstOfDay && (
              <Badge variant="secondary" className="self-center">
                {new Date(message.timestamp).toLocaleDateString(undefined, {
                  weekday: "short",
                  month: "short",
                  day: "numeric",
                })}
              </Badge>
            )}
            <div className={cn("flex gap-2", fromUser ? "flex-row-reverse" : "flex-row")}>
              <div className="flex size-7 shrink-0 items-center justify-center rounded-full bg-muted">
                {fromUser ? <User className="size-4" /> : <Bot className="size-4" />}
              </div>
              <div className={cn("flex max-w-[80%] flex-col gap-1", fromUser ? "items-end" : "items-start")}>
                <div
                  className={cn(
                    "rounded-2xl px-4 py-2 text-sm",
                    fromUser ? "bg-primary text-primary-foreground" : "bg-muted",
                  )}
                  data-role={message.role}
                >
                  <MarkdownMessage>{message.content}</MarkdownMessage>
                </div>
                <span className="text-[10px] text-muted-foreground">
                  {new Date(message.timestamp).toLocaleTimeString("en-US", {
                    hour: "2-digit",
                    minute: "2-digit",
                    hour12: true,
                  })}
                </span>
              </div>
            </div>
          </Fragment>
        );
      })}
      <div ref={messagesEndRef} />
    </div>
  );
}
