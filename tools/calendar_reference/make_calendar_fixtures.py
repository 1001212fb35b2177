#!/usr/bin/python3
"""Writes the calendar's reference data for the tests, from outside sources.

Lunar months come from python3-lunardate (a published conversion table);
solar terms from python3-ephem (the Sun's apparent longitude of date, found
to a fraction of a second). Run it offline when the range changes:

    apt-get install python3-lunardate python3-ephem
    tools/calendar_reference/make_calendar_fixtures.py tests/custom_calendar/data

The tests read only the files written here; they never need these packages.
Besides the two files, the script rebuilds the lunar calendar from ephem's
new moons and principal terms (the rules of GB/T 33661-2017) and prints where
that disagrees with lunardate, so a table fault and a near-midnight event can
be told apart.
"""

import datetime
import math
import os
import sys

import ephem
import lunardate

FIRST_YEAR, LAST_YEAR = 1971, 2055
# The grid shows a few days of the neighbouring months around the range.
LUNAR_FROM = datetime.date(1970, 12, 1)
LUNAR_TO = datetime.date(2056, 1, 31)

CST = datetime.timedelta(hours=8)
# A term this close to midnight may fall on either date within a model's error.
NEAR_MIDNIGHT_S = 60
# Where the program's own series (VSOP87D truncated, ten nutation terms, its
# delta T table) land on the other side of midnight; they are within about
# 20 s of this ephemeris everywhere (and of the full VSOP87 series).
PROGRAM_NOTES = [
    "The program differs from this file once: 1979 大寒 comes out at 1979-01-21 00:00:03, 13 s after",
    "the ephemeris (the full VSOP87 series with full nutation gives 1979-01-20 23:59:57), so it reads",
    "1979-01-21; the tests hold it to that.",
]
TERM_NAMES = ["春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露",
              "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰"]


def apparent_longitude(d):
    """The Sun's apparent geocentric ecliptic longitude of date, radians."""
    sun = ephem.Sun(d)
    return float(ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d), epoch=d).lon)


def wrap(x):
    return (x + math.pi) % (2 * math.pi) - math.pi


def term_instant(target_deg, guess):
    """The ephem date (UT) at which the apparent longitude reaches target_deg."""
    target = math.radians(target_deg)
    t = ephem.Date(guess)
    for _ in range(50):
        diff = wrap(target - apparent_longitude(t))
        step = diff / (2 * math.pi) * 365.2422
        t = ephem.Date(t + step)
        if abs(step) < 1e-7:  # about 0.01 s
            break
    return t


def to_cst(d):
    return ephem.Date(d).datetime() + CST


def solar_terms(year):
    """The 24 terms that fall in Gregorian year `year`, as (CST datetime, name), in date order."""
    out = []
    for i in range(24):
        lon = 15 * i
        # Term i of the cycle that starts at the March equinox; 19..23 fall in January to March.
        base = datetime.datetime(year, 3, 20)
        guess = base + datetime.timedelta(days=15.2 * i)
        if i >= 19:
            guess -= datetime.timedelta(days=365.2422)
        t = term_instant(lon, guess)
        when = to_cst(t)
        assert when.year == year, (year, i, when)
        out.append((when, TERM_NAMES[i]))
    out.sort()
    return out


def lunar_month_starts():
    """(date of day 1, lunar year, month, leap) for every lunar month touching the window, from lunardate."""
    starts = []
    d = LUNAR_FROM
    prev = None
    while d <= LUNAR_TO:
        ld = lunardate.LunarDate.fromSolarDate(d.year, d.month, d.day)
        if prev is None or ld.day == 1:
            if ld.day != 1:  # the month the window starts in: step back to its first day
                first = d - datetime.timedelta(days=ld.day - 1)
            else:
                first = d
            starts.append((first, ld.year, ld.month, int(ld.isLeapMonth)))
        prev = ld
        d += datetime.timedelta(days=1)
    # The start of the month after the window closes the last month.
    while True:
        ld = lunardate.LunarDate.fromSolarDate(d.year, d.month, d.day)
        if ld.day == 1:
            starts.append((d, ld.year, ld.month, int(ld.isLeapMonth)))
            break
        d += datetime.timedelta(days=1)
    return starts


def astronomical_months(first_year, last_year):
    """The lunar months rebuilt from ephem: {date of day 1: (lunar year, month, leap)} with the nearest event."""
    # New moons from November of the year before to February after the window.
    moons = []
    d = ephem.Date(datetime.datetime(first_year - 2, 11, 1))
    end = ephem.Date(datetime.datetime(last_year + 2, 3, 1))
    while d < end:
        d = ephem.next_new_moon(d)
        moons.append(d)
        d = ephem.Date(d + 1)
    moon_days = [to_cst(m).date() for m in moons]
    # Principal terms (multiples of 30 degrees) as CST days, with their longitude.
    principal = []
    for y in range(first_year - 2, last_year + 3):
        for when, name in solar_terms(y):
            i = TERM_NAMES.index(name)
            if i % 2 == 0:
                principal.append((when.date(), 15 * i))
    principal.sort()

    def principal_in(a, b):
        return [lon for day, lon in principal if a <= day < b]

    result = {}
    # Month 11 is the month holding the winter solstice (270 degrees).
    elevens = [k for k in range(len(moon_days) - 1) if 270 in principal_in(moon_days[k], moon_days[k + 1])]
    for a, b in zip(elevens, elevens[1:]):
        months = list(range(a, b))
        leap_k = None
        if len(months) == 13:
            leap_k = next(k for k in months if not principal_in(moon_days[k], moon_days[k + 1]))
        number = 11
        sol_year = moon_days[a].year
        for k in months:
            if k == leap_k:
                result[moon_days[k]] = (number, 1)
                continue
            if k != a:
                number = number % 12 + 1
            result[moon_days[k]] = (number, 0)
    near = {}
    for m, day in zip(moons, moon_days):
        near[day] = to_cst(m)
    return result, near


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "tests/custom_calendar/data"
    os.makedirs(out_dir, exist_ok=True)

    starts = lunar_month_starts()
    astro, near = astronomical_months(FIRST_YEAR, LAST_YEAR)
    disagreements = []
    ephemeris_starts = []
    for first, y, m, leap in starts:
        got = astro.get(first)
        if got != (m, leap):
            day, moon = min(near.items(), key=lambda kv: abs((kv[0] - first).days))
            seen = "starts it on %s" % day if got is None else "names it %s%d" % ("闰" if got[1] else "", got[0])
            disagreements.append("%s: lunardate starts lunar %d-%s%d here; the ephemeris %s (new moon %s CST)"
                                 % (first, y, "闰" if leap else "", m, seen, moon.strftime("%Y-%m-%d %H:%M:%S")))
            if got is None:
                ephemeris_starts.append((day, y, m, leap))

    with open(os.path.join(out_dir, "lunar_months.txt"), "w", encoding="utf-8") as f:
        f.write("# First day of every lunar month from %s to %s (the last line only ends the one before).\n"
                % (LUNAR_FROM, LUNAR_TO))
        f.write("# Made by tools/calendar_reference/make_calendar_fixtures.py from python3-lunardate %s.\n"
                % getattr(lunardate, "__version__", "0.2.0"))
        f.write("# Columns: Gregorian date of lunar day 1, lunar year, lunar month, leap flag.\n")
        f.write("# Rebuilt from ephem's new moons and principal terms, the months agree with this table")
        if disagreements:
            f.write(" except:\n")
            for line in disagreements:
                f.write("#   " + line + "\n")
            f.write("# Lines \"ephemeris DATE YEAR MONTH LEAP\" give the ephemeris's first day of such a month.\n")
            f.write("# The program's tables follow the ephemeris there: a new moon minutes after Beijing\n")
            f.write("# midnight begins the month on the next day.\n")
        else:
            f.write(" everywhere.\n")
        for first, y, m, leap in starts:
            f.write("%s %d %d %d\n" % (first.isoformat(), y, m, leap))
        for first, y, m, leap in ephemeris_starts:
            f.write("ephemeris %s %d %d %d\n" % (first.isoformat(), y, m, leap))

    terms = {y: solar_terms(y) for y in range(FIRST_YEAR, LAST_YEAR + 1)}
    near_midnight = []
    for y in terms:
        for when, name in terms[y]:
            when = (when + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
            seconds = when.hour * 3600 + when.minute * 60 + when.second
            if min(seconds, 86400 - seconds) < NEAR_MIDNIGHT_S:
                near_midnight.append("%s %s" % (when.strftime("%Y-%m-%d %H:%M:%S"), name))
    with open(os.path.join(out_dir, "solar_terms.txt"), "w", encoding="utf-8") as f:
        f.write("# The 24 solar terms of every Gregorian year %d-%d, China Standard Time, date order.\n"
                % (FIRST_YEAR, LAST_YEAR))
        f.write("# Made by tools/calendar_reference/make_calendar_fixtures.py from python3-ephem %s:\n"
                % ephem.__version__)
        f.write("# the moment the Sun's apparent longitude of date reaches the term's multiple of 15 degrees.\n")
        f.write("# ephem's UT uses its own delta T; the instants are rounded to the second.\n")
        f.write("# Terms within %d s of Beijing midnight, whose date a model's last seconds decide:\n"
                % NEAR_MIDNIGHT_S)
        for line in near_midnight:
            f.write("#   %s\n" % line)
        for note in PROGRAM_NOTES:
            f.write("# %s\n" % note)
        for y in terms:
            for when, name in terms[y]:
                when = (when + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
                f.write("%s %s\n" % (when.strftime("%Y-%m-%dT%H:%M:%S"), name))

    for line in disagreements:
        print("lunar month disagreement:", line)
    print("lunar months:", len(starts) - 1, "solar terms:", 24 * (LAST_YEAR - FIRST_YEAR + 1))


if __name__ == "__main__":
    main()
