"""The keys of a reading in the sensors tool's JSON, in order; the CSV columns are the same
names. The console tool's checks and the exporter's /readings.json checks hold to them."""

READING_KEYS = [
    "time",
    "simulated",
    "cpu_temp_c",
    "system_temp_c",
    "cpu_volts",
    "memory_volts",
    "chipset_volts",
    "rail_12v_volts",
    "cpu_fan_rpm",
    "system_fan_rpm",
]
