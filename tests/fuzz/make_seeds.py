#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

Run it in this folder. The inputs are laid out the way each target reads them
with libFuzzer's FuzzedDataProvider: strings and remaining bytes from the
front, numbers and booleans from the back (the last byte first).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DUMP_DATA = os.path.join(ROOT, "tests", "dumpwise", "data")
KEY_FILES = os.path.join(ROOT, "data")


class Input:
    """Builds one FuzzedDataProvider input."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target consumes it

    def string(self, data):
        # ConsumeRandomLengthString: a backslash is doubled, a backslash and
        # another byte end the string.
        self.front += data.replace(b"\\", b"\\\\") + b"\\x"
        return self

    def rest(self, data):
        self.front += data
        return self

    def integral(self, value, lo, hi):
        # ConsumeIntegralInRange: one byte per 8 bits of the range, the most
        # significant first, each taken from the end.
        span = hi - lo
        value -= lo
        nbytes = 0
        while nbytes < 8 and (span >> (8 * nbytes)) > 0:
            nbytes += 1
        for i in reversed(range(nbytes)):
            self.back.append((value >> (8 * i)) & 0xFF)
        return self

    def boolean(self, value):
        self.back.append(1 if value else 0)
        return self

    def u8(self, value):
        return self.integral(value, 0, 0xFF)

    def u32(self, value):
        return self.integral(value, 0, 0xFFFFFFFF)

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def grey_bmp(width, height, seed=1):
    stride = (width + 3) & ~3
    size = 1078 + stride * height
    b = bytearray(size)
    b[0:2] = b"BM"
    struct.pack_into("<IIIiiHHIIiiII", b, 2, size, 0, 1078, 40, width, height, 1, 8, 0,
                     stride * height, 0, 0, 256)
    for i in range(256):
        b[54 + 4 * i:57 + 4 * i] = bytes([i, i, i])
    for y in range(height):
        for x in range(width):
            b[1078 + y * stride + x] = (x * 7 + y * 13 + seed) & 0xFF
    return bytes(b)


def xmodem_blocks(data):
    out = []
    for n, at in enumerate(range(0, len(data), 128)):
        chunk = data[at:at + 128].ljust(128, b"\x1a")
        number = (n + 1) & 0xFF
        out.append(bytes([1, number, 255 - number]) + chunk + bytes([sum(chunk) & 0xFF]))
    return out


def usb_stream(bmp, prefix=1):
    out = b"IMG\r"
    for at in range(0, len(bmp), 127):
        out += bytes([prefix]) + bmp[at:at + 127].ljust(127, b"\0")
    return out


def tcp_stream(bmp, packet, rd=b""):
    header = bytearray(4 if packet == 128 else 1280)
    if rd and packet != 128:
        header[9] = 0xFF
    out = bytes(header)
    payload = packet - 1
    for at in range(0, len(bmp), payload):
        last = at + payload >= len(bmp)
        out += bytes([1 if last else 0]) + bmp[at:at + payload].ljust(payload, b"\0")
    if rd:
        body = b"RD" + struct.pack("<I", len(rd)) + rd
        for at in range(0, len(body), payload):
            last = at + payload >= len(body)
            out += bytes([17 if last else 16]) + body[at:at + payload].ljust(payload, b"\0")
    return out


def read(path):
    with open(path, "rb") as f:
        return f.read()


def seeds():
    dump = read(os.path.join(DUMP_DATA, "full_dump.DEF"))
    ini = read(os.path.join(KEY_FILES, "Dumpwise.ini"))
    tbl = read(os.path.join(KEY_FILES, "Dumpwise.tbl"))
    expected = read(os.path.join(DUMP_DATA, "full_dump.expected.s"))
    ver = b"?ver\r\nPRAX-4937\rSystem version = K27C-V1.1h\rDecode version = K27A-V1.2a\r"
    bmp = grey_bmp(17, 5)

    s = {}
    s["dumpwise"] = {
        "full_dump": Input().boolean(True).u32(4937).string(ini).string(tbl).rest(dump),
        "small": Input().boolean(True).u32(7).string(b"LIGHT").string(b"").rest(
            b"LIGHT=1 (x) LABELTX=0 (y)\r\nbuz=1 (x)\r\n HE 0:[ HE] (0:non 1:[HE])\r\n"),
        "binary_nul": Input().boolean(False).u32(1).string(b"").string(b"DDMled\r\n").rest(
            b"+++++ table 0 +++++\nDDMled=1 (x)\n\0\0********* END **********\n\rRSS Family  x = 1\n"),
    }
    s["codepage"] = {
        "ascii": b"Hello, scanner\r\n",
        "sjis": "設定を読み込みました。ｱｲｳ".encode("cp932"),
        "raw": b"ABC\xe9\x03\x80\xa0\xfd\xfe\xff\x81\x87\x90\xed\x40\xf0\x40\x85\x40\x81",
    }
    blocks = xmodem_blocks(bmp)
    s["xmodem"] = {
        "well_formed": Input().boolean(True).integral(17, 1, 48).integral(5, 1, 48).u8(3).u32(99),
        "arbitrary": Input().boolean(False).integral(12, 0, 12).boolean(True)
        .integral(3, 0, 7).string(b"IMG\r").integral(3, 0, 7).string(blocks[0])
        .integral(0, 0, 7).integral(3, 0, 7).string(bytes([0x18, 0x18])).integral(0, 0, 7)
        .integral(1, 0, 7).integral(3, 0, 7).string(bytes([4])).integral(0, 0, 7),
    }
    s["usbimage"] = {
        "well_formed": Input().boolean(True).integral(17, 1, 64).integral(5, 1, 64).u8(3).u8(1).u32(99),
        "arbitrary": Input().boolean(False).integral(0, -1, 4).integral(32, 0, 40)
        .integral(1, 0, 15).string(b"junkIMG\r").integral(1, 0, 15).string(usb_stream(bmp)[4:300]),
    }
    s["tcpimage"] = {
        "well_formed_rd": Input().boolean(True).boolean(False).integral(17, 1, 64).integral(5, 1, 64).u8(3)
        .string(b"QR:0123456789").string(b"after").u32(7),
        "well_formed_small": Input().boolean(True).boolean(True).integral(9, 1, 64).integral(9, 1, 64).u8(1)
        .string(b"").u32(11),
        "arbitrary": Input().boolean(False).boolean(False).integral(1280, -2**31, 2**31 - 1)
        .integral(0, -1, 4).integral(32, 0, 40).integral(1, 0, 31)
        .string(tcp_stream(bmp, 1280, b"RD text")[:2000]),
    }
    s["macro"] = {
        "statements": Input().boolean(True).boolean(True).boolean(True).integral(2, 0, 4)
        .integral(100, 0, 20000).string(b"PRAX-4937\rOK\r").integral(3000, 0, 20000).string(b"(+001,-002)(QT:80)")
        .integral(2, 0, 8).boolean(True).boolean(False).string(b"yn").rest(
            b"REM seed\r\nTIMEOUT 2\r\nSEND \"?ver\"\r\nCASE \"PRAX\",\"FLOQ\"\r\nGOTO model other\r\n"
            b"model:\r\nX = 1\r\nloop:\r\nX = X + 1\r\nIF X < 5 GOTO loop\r\nMESSAGE \"done\"\r\n"
            b"CASE \"QT\"\r\nHOGERA\r\nother:\r\nWAIT 0.1\r\nKEYWAIT\r\nEND\r\n"),
    }
    s["startup"] = {
        "options": Input().string(b"/RELEASE /USB /COM3 \"C:\\kova\\my settings.ini\"").rest(
            b"LANG = 500 ; English\r\nInterface=3\r\nCOM=4\r\nFrame=19200,E,7,2\r\nFlow=1\r\n"
            b"TCPADDR=\"127.0.0.1\"\r\nTCPPORT=27110\r\nUSBcompat=1\r\nTransSet=Dumpwise.exe\r\n"),
    }
    s["replies"] = {
        "ver": Input().integral(0, -1, 6).string(b"9600,N,8,1").rest(ver),
        "output": Input().integral(1, -1, 6).string(b"").rest(expected[:2000]),
    }
    s["settings"] = {
        "read": Input().boolean(False).boolean(True).rest(expected),
        "short": Input().boolean(True).boolean(False).rest(
            b"PRAX-4938\r\nAGC=T\r\nEDITDDMTBL=2\r\nDDMwindow=2,1\r\nSET=PRED\xe9\x03\r\nPREFIX=1-02000000\r\n"),
        # A table number beyond the 32-bit range once overflowed finding its row.
        "table_number_overflow": Input().boolean(False).boolean(False).rest(b"EDITDDMTBL=4444444400000\r\nSHUTT=2\r\n"),
    }
    s["bmp"] = {
        "grey": bmp,
        "cut": bmp[:200],
    }
    s["pixfold"] = {
        "lowpass": Input().integral(13, 0, 21).integral(1, 0, 15).integral(8, -3, 40).integral(12, -5, 70)
        .integral(1, -4, 8).integral(0, -4, 8).u8(200).rest(bytes(range(96))),
        "convolution": Input().integral(16, 0, 21).integral(1, 0, 15).integral(9, -3, 40).integral(9, -5, 70)
        .integral(0, -4, 8).integral(3, -4, 8).u8(7).rest(bytes(range(120))),
        "downsize_odd": Input().integral(18, 0, 21).integral(1, 0, 15).integral(7, -3, 40).integral(7, -5, 70)
        .integral(0, -4, 8).integral(0, -4, 8).u8(9),
    }
    return s


def main():
    for target, inputs in seeds().items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in inputs.items():
            if isinstance(data, Input):
                data = data.bytes()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
