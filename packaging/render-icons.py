#!/usr/bin/env python3
# Renders the PNG sizes of the application icon from kova4937.svg with the
# system's librsvg and cairo (no Python packages needed):
#   python3 packaging/render-icons.py
import ctypes
import os

here = os.path.dirname(os.path.abspath(__file__))
rsvg = ctypes.CDLL("librsvg-2.so.2")
cairo = ctypes.CDLL("libcairo.so.2")


class RsvgRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("width", ctypes.c_double), ("height", ctypes.c_double)]


rsvg.rsvg_handle_new_from_file.restype = ctypes.c_void_p
rsvg.rsvg_handle_new_from_file.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
rsvg.rsvg_handle_render_document.argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                             ctypes.POINTER(RsvgRectangle), ctypes.c_void_p]
cairo.cairo_image_surface_create.restype = ctypes.c_void_p
cairo.cairo_create.restype = ctypes.c_void_p
cairo.cairo_create.argtypes = [ctypes.c_void_p]
cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]

handle = rsvg.rsvg_handle_new_from_file(os.path.join(here, "kova4937.svg").encode(), None)
if not handle:
    raise SystemExit("kova4937.svg cannot be read")
for size in (48, 64, 128, 256):
    surface = cairo.cairo_image_surface_create(0, size, size)  # ARGB32
    cr = cairo.cairo_create(surface)
    if not rsvg.rsvg_handle_render_document(handle, cr, ctypes.byref(RsvgRectangle(0, 0, size, size)), None):
        raise SystemExit("kova4937.svg cannot be drawn")
    cairo.cairo_destroy(cr)
    out = os.path.join(here, "icons", "kova4937-%d.png" % size)
    if cairo.cairo_surface_write_to_png(surface, out.encode()) != 0:
        raise SystemExit("cannot write " + out)
    cairo.cairo_surface_destroy(surface)
