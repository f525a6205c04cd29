"""A person's hands: real pointer and key events through xdotool, which reach the
programs as X input, exactly as a user's would."""
import subprocess


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, stdin=subprocess.DEVNULL, timeout=30)


def move(x, y):
    xdotool("mousemove", x, y)


def click(x, y, button=1):
    xdotool("mousemove", x, y, "click", button)


def double_click(x, y):
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)


def press(x, y, button):
    xdotool("mousemove", x, y, "mousedown", button)


def release(button):
    xdotool("mouseup", button)


def key(name):
    xdotool("key", name)
