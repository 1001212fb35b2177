#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The dates of the 24 solar terms of a Gregorian year in China Standard Time:
// the moments at which the Sun's apparent longitude reaches a multiple of 15
// degrees, from the VSOP87D Earth series, annual aberration, IAU 1980
// nutation and a table of delta T. Pure functions over constant tables; the
// machine's time zone plays no part.
//
// Time inside is t, days after J2000.0 (JD 2451545) in Terrestrial Time.
class SolarTermUtil
{
public:
    SolarTermUtil() = delete;

    // Term i is reached at apparent longitude 15° × i, from "春分" at 0°.
    static const QStringList SOLAR_TERMS;

    static constexpr double SECOND_PER_RAD = 206264.80624709636;
    static constexpr double ANGLE_PER_RAD = 57.29577951308232;

    // A calendar date with whole values.
    struct Time
    {
        double year = 0;
        double month = 0;
        double day = 0;

        // The integer part, with a "0" in front below 10.
        [[nodiscard]] static QString doubleToString(double x);
        [[nodiscard]] QString toString() const;
    };

    struct Nutation
    {
        double Lon = 0; // nutation in longitude, radians
    };

    // One series term A cos(B + C τ).
    struct Term
    {
        double A, B, C;
    };

    // The 24 terms that fall in Gregorian year y, each "yyyyMMdd" + name:
    // 立春, 雨水, 惊蛰, then 春分 … 冬至, then 小寒, 大寒.
    [[nodiscard]] static QStringList getSolarTerms(int year);
    // Terms 21..23 (立春, 雨水, 惊蛰) of the cycle that starts in March of `cycleYear`.
    [[nodiscard]] static QStringList getSolarTermsPreOffset(int cycleYear);
    // Terms 19 and 20 (小寒, 大寒) of that cycle.
    [[nodiscard]] static QStringList getSolarTermsNextOffset(int cycleYear);

    // The moment (t) of term i of a cycle, and the same as a Julian day in
    // Universal Time (delta T removed).
    [[nodiscard]] static double termTime(int cycleYear, int i);
    [[nodiscard]] static double termJulianDayUt(int cycleYear, int i);

    // The moment t at which the Sun's apparent longitude reaches `angle`
    // degrees, searched from the first estimate t0.
    [[nodiscard]] static double getTimeFromAngle(double t0, double angle);
    // The target minus the Sun's apparent longitude at t, in [0, 2π).
    [[nodiscard]] static double angleDiff(double t, double w);
    // The Earth's heliocentric longitude (in [0, 2π)) and latitude at t.
    struct Ecliptic
    {
        double L, B;
    };
    [[nodiscard]] static Ecliptic earCal(double t);
    [[nodiscard]] static double Enn(std::span<const Term> series, double tau);
    [[nodiscard]] static double addGxc(double t, double lon, double lat);
    [[nodiscard]] static Nutation nutation(double t);
    [[nodiscard]] static double rad2mrad(double v);
    // delta T in seconds for a year with fraction; in days for a moment.
    [[nodiscard]] static double worldTimeDiff(double year);
    [[nodiscard]] static double atomTimeDiff(double t);
    // The calendar date of a Julian day in Terrestrial Time that is already
    // moved to the wanted zone; delta T is removed here.
    [[nodiscard]] static Time setFromJulian(double jd);

    // The series, exposed for the tests of their shape.
    static const std::span<const Term> E10, E11, E12, E13, E14, E15, E20, E21;
};
