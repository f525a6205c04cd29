"""Names shared by the end-to-end modules: the virtual desktop and the window classes."""

DESKTOP = "vantoro-e2e"
DESKTOP_SIZE = (1024, 768)
MAIN_CAPTION = "Quorvane主板Fenwyle(ZR-410/ZR-420)"
MENU_CLASS = "#32768"
DIALOG_CLASS = "#32770"
