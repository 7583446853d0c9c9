"""Run in the terminal after the program has ended: prints what is left
unread in the terminal's input queue as LEFTOVER<hex>, without flushing the
queue first (the switch to non-canonical mode takes effect at once)."""

import os
import select
import termios

saved = termios.tcgetattr(0)
raw = list(saved)
raw[3] &= ~(termios.ICANON | termios.ECHO)
raw[6] = list(raw[6])
raw[6][termios.VMIN] = 0
raw[6][termios.VTIME] = 0
termios.tcsetattr(0, termios.TCSANOW, raw)
data = b""
try:
    while select.select([0], [], [], 0.1)[0]:
        chunk = os.read(0, 100)
        if not chunk:
            break
        data += chunk
finally:
    termios.tcsetattr(0, termios.TCSANOW, saved)
print("LEFTOVER<" + data.hex() + ">")
