#!/usr/bin/python3
"""Times the outside references at the calendar's work, for bench_calendar.

One year's 24 solar terms with python3-ephem (found to 0.01 s, as the
fixture generator does), and the lunar dates of all 1,020 months' 42 cells
with python3-lunardate. Install with: apt-get install python3-ephem python3-lunardate
"""

import datetime
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "calendar_reference"))
import make_calendar_fixtures as ref  # noqa: E402
import lunardate  # noqa: E402


def best(fn, repeat=3):
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return min(times)


def terms():
    ref.solar_terms(2024)


def lunar_pass():
    for year in range(1971, 2056):
        for month in range(1, 13):
            first = datetime.date(year, month, 1)
            start = first - datetime.timedelta(days=first.isoweekday() - 1)
            for i in range(42):
                d = start + datetime.timedelta(days=i)
                lunardate.LunarDate.fromSolarDate(d.year, d.month, d.day)


print("ephem: 24 solar terms of a year: %.1f ms" % (best(terms) * 1e3))
print("lunardate: 1,020 months x 42 cells: %.0f ms" % (best(lunar_pass, 1) * 1e3))
