"""What the product shows, as its resources and texts define it: the readings and their
formats, the menus, the About box and the start-up message. The scenarios check the
screen against these."""

# The readings, group by group, top to bottom: group, label, control.
ROWS = [
    ("温度监控", "CPU温度(摄氏度)", 1000),
    ("温度监控", "系统温度(摄氏度)", 1001),
    ("电压监控", "CPU电压(伏)", 1002),
    ("电压监控", "内存电压(伏)", 1009),
    ("电压监控", "芯片组电压(伏)", 1011),
    ("电压监控", "+12伏电压(伏)", 1008),
    ("风扇转速监控", "CPU风扇转速(转/分钟)", 1003),
    ("风扇转速监控", "系统风扇转速(转/分钟)", 1007),
]
READINGS = [control for _, _, control in ROWS]
FORMATS = {
    1000: r"-?\d+",
    1001: r"-?\d+",
    1002: r"\d+\.\d\d",
    1009: r"\d+\.\d\d",
    1011: r"\d+\.\d\d",
    1008: r"\d+\.\d\d",
    1003: r"\d+|停止",
    1007: r"\d+|停止",
}
# The main window's client area on Windows, where its 10-point 宋体 has dialog base units
# 7 x 13 (the prefix maps 宋体 to a Song face with the same metrics).
CLIENT_SIZE = (380, 382)

# What the dialog shows before any reading: the values after construction.
INITIAL = {1000: "0", 1001: "0", 1002: "", 1003: "没有风扇", 1007: "没有风扇", 1008: "", 1009: "", 1011: ""}

# The menu bar and its popups as the resources define them ("-" a separator, ">" an entry
# that opens a submenu).
MENU_BAR = ["文件(&F)", "调压(&V)", "帮助(&H)"]
FILE_MENU, VOLTAGE_MENU, HELP_MENU = range(3)
POPUPS = [["隐藏主界面", "-", "退出"], [">CPU电压", ">内存电压", ">芯片组电压"], ["关于"]]
CPU, MEMORY, CHIPSET = range(3)
SUBMENUS = [
    ["默认", "-", "1.340伏", "1.365伏", "1.390伏", "1.415伏", "1.440伏", "1.465伏", "1.490伏", "1.515伏", "1.540伏"],
    ["默认电压", "-", "+ 0.03伏", "+ 0.06伏", "+ 0.09伏"],
    ["默认电压", "-", "+ 0.03伏", "+ 0.06伏", "+ 0.09伏"],
]
TRAY_MENU = ["QuorvaneFenwyle", "-", "显示主界面", "-", "退出"]

ABOUT_CAPTION = "关于 Fenwyle"
ABOUT_ENTRY = "关于 Vantoro(&A)..."
SS_TYPEMASK, SS_ICON = 0x1F, 0x3
DRIVER_FAILURE = "Winio 初始化失败!Pellmark无法正常运行。"


def item_index(texts, text):
    """The position of an item among the menu's items (separators do not count)."""
    return [t.lstrip(">") for t in texts if t != "-"].index(text)
