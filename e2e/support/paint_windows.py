"""Paints solid rectangles on the X screen, as windows of a known colour, and keeps them until stdin closes.

Usage: paint_windows.py X,Y,WIDTH,HEIGHT,RRGGBB [...]   (later rectangles lie above earlier ones)
Prints "ready" once the server has mapped and painted them all.
"""
import ctypes
import sys


def main():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong,
    ]
    x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    root = x11.XDefaultRootWindow(display)
    for rectangle in sys.argv[1:]:
        x, y, width, height, colour = rectangle.split(",")
        # On the 24-bit true-colour screen of the test X server a pixel value is the colour as 0xRRGGBB.
        window = x11.XCreateSimpleWindow(
            display, root, int(x), int(y), int(width), int(height), 0, 0, int(colour, 16)
        )
        x11.XMapRaised(display, window)
    x11.XSync(display, 0)
    print("ready", flush=True)
    # The windows live as long as this connection; the test ends it by closing stdin.
    sys.stdin.read()


if __name__ == "__main__":
    main()
