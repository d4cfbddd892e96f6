#!/usr/bin/env python3
"""Writes calendar_table.inc: automation dates (days since 30 December 1899, the time of day
as the fraction, a negative date keeping its time in the absolute fraction) with their
calendar fields and the date built-ins' values, all from Python's datetime.

Run from the repository root:  python3 testdata/dates/make_calendar_table.py
"""
import datetime
import math
import random
from fractions import Fraction

BASE = datetime.date(1899, 12, 30)
HALF_SECOND = Fraction(1, 2 * 86400)

# (year, month, day, hour, minute, second, extra seconds added before rounding)
ROWS = [
    (1904, 1, 1, 0, 0, 0, 0),        # DateValue 1.0
    (1903, 12, 31, 0, 0, 0, 0),      # DateValue 0.0
    (1904, 1, 31, 23, 59, 59, 0),
    (1904, 3, 31, 12, 0, 0, 0),      # last day of the first quarter
    (1904, 4, 1, 0, 0, 0, 0),
    (1904, 2, 29, 6, 30, 0, 0),
    (1899, 12, 30, 0, 0, 0, 0),      # automation date 0
    (1899, 12, 30, 6, 0, 0, 0),
    (1899, 12, 31, 0, 0, 0, 0),
    (1899, 12, 29, 6, 0, 0, 0),      # -1.25
    (1899, 12, 29, 18, 0, 0, 0),
    (1899, 1, 1, 0, 0, 0, 0),
    (1900, 1, 1, 0, 0, 0, 0),
    (1900, 2, 28, 0, 0, 0, 0),       # 1900 is no leap year
    (1900, 3, 1, 0, 0, 0, 0),
    (1900, 7, 1, 0, 0, 0, 0),        # the Year built-in still divides by 366
    (1900, 12, 31, 0, 0, 0, 0),
    (2000, 2, 29, 0, 0, 0, 0),
    (2000, 12, 31, 23, 59, 59, 0),
    (2001, 7, 1, 0, 0, 0, 0),
    (2100, 2, 28, 0, 0, 0, 0),
    (2100, 3, 1, 0, 0, 0, 0),
    (2100, 7, 1, 12, 0, 0, 0),
    (1600, 2, 29, 0, 0, 0, 0),
    (1700, 3, 1, 0, 0, 0, 0),
    (1800, 12, 31, 0, 0, 0, 0),
    (1066, 10, 14, 10, 30, 15, 0),
    (1582, 10, 15, 0, 0, 0, 0),
    (1752, 9, 14, 0, 0, 0, 0),
    (100, 1, 1, 0, 0, 0, 0),         # the earliest date
    (100, 3, 1, 0, 0, 0, 0),
    (9999, 12, 31, 0, 0, 0, 0),      # the latest date
    (1907, 5, 6, 10, 30, 0, 0),
    (1910, 12, 31, 0, 0, 0, 0),
    (1969, 12, 31, 23, 59, 59, 0),
    (1970, 1, 1, 0, 0, 0, 0),
    (2007, 5, 6, 0, 0, 0, 0),
    (2024, 2, 29, 23, 59, 59, 0),
    (2038, 1, 19, 3, 14, 7, 0),
    (2040, 2, 6, 6, 28, 15, 0),
    # Rounding to the nearest second.
    (2010, 6, 15, 12, 0, 0, 0.4),
    (2010, 6, 15, 12, 0, 0, 0.6),
    (2010, 6, 15, 23, 59, 59, 0.7),  # into the next day
    (1850, 6, 15, 12, 0, 0, 0.4),
    (1850, 6, 15, 12, 0, 0, 0.6),
]

random.seed(12)
for _ in range(40):
    day = datetime.date(100, 1, 1) + datetime.timedelta(days=random.randrange(3652059))
    ROWS.append((day.year, day.month, day.day, random.randrange(24), random.randrange(60),
                 random.randrange(60), 0))


def ole_date(y, mo, d, h, mi, s, extra):
    days = (datetime.date(y, mo, d) - BASE).days
    seconds = h * 3600 + mi * 60 + s
    if extra == 0:
        fraction = seconds / 86400       # the same one division the program makes
    else:
        fraction = (seconds + extra) / 86400
    return days + fraction if days >= 0 else days - fraction


def fields_of(ole):
    x = Fraction(ole)
    rounded = x + HALF_SECOND if x > 0 else x - HALF_SECOND
    whole = int(rounded)                 # toward zero
    day = BASE + datetime.timedelta(days=whole)
    magnitude = abs(rounded)
    seconds = math.floor((magnitude - math.floor(magnitude)) * 86400)
    return day, seconds // 3600, seconds // 60 % 60, seconds % 60


def c_double(x):
    return "M" if x is None else repr(float(x))


lines = []
for row in ROWS:
    ole = ole_date(*row)
    day, h, mi, s = fields_of(ole)
    weekday = day.isoweekday() % 7 + 1   # 1 Sunday
    doy = day.timetuple().tm_yday
    divisor = 366 if day.year % 4 == 0 else 365
    year_of = day.year + (doy - 1) / divisor
    later = day.year >= 1904
    quarters = (12 * day.year + day.month - 22846) // 3 if later else None
    months = 12 * (day.year - 1904) + day.month if later else None
    weekday_of = weekday if later else None
    seconds_of = h * 3600 + mi * 60 + s
    exact = 1 if row[6] == 0 else 0
    lines.append(
        "    {%s, %d, %d, %d, %d, %d, %d, %d, %d, %s, %s, %s, %s, %s, %s, %d},  // %s" % (
            repr(float(ole)), day.year, day.month, day.day, h, mi, s, weekday, doy,
            c_double(year_of), c_double(quarters), c_double(months), c_double(weekday_of),
            c_double(seconds_of), repr(float(ole - 1461)), exact,
            "%04d-%02d-%02d %02d:%02d:%02d%s" % (row[:6] + ((" +%gs" % row[6]) if row[6] else "",))))

with open("testdata/dates/calendar_table.inc", "w") as out:
    out.write("// Made by testdata/dates/make_calendar_table.py from Python's datetime; do not edit.\n")
    out.write("// {OLE date, year, month, day, hours, minutes, seconds, weekday, day of year,\n")
    out.write("//  Year, Qtrs, Months, DayOfWeek, Seconds, DateValue, made from whole seconds}\n")
    out.write("\n".join(lines) + "\n")
