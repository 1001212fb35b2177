/*
 * Finds the calendar day of a solar term by solving for the moment at which the Sun reaches the
 * term's longitude. termText takes that moment from termTime, whose secant search in
 * getTimeFromAngle calls angleDiff at each step, and has setFromJulian turn it into a date.
 * angleDiff builds the Sun's longitude from earCal, addGxc and nutation, in that order. Time units
 * differ on the way: t is in days, the Earth series take millennia, and the two corrections take
 * centuries. No result is kept, so each call searches again.
 */
#include "custom_calendar/utils/solar_term_util.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi2 = 2 * std::numbers::pi;
constexpr double kJ2000 = 2451545.0;

// Polynomials in T (Julian centuries) of the aberration step.
constexpr double kGxcL[] = {280.4664567 / SolarTermUtil::ANGLE_PER_RAD, 36000.76982779 / SolarTermUtil::ANGLE_PER_RAD,
                            0.0003032028 / SolarTermUtil::ANGLE_PER_RAD, 1.0 / 49931000 / SolarTermUtil::ANGLE_PER_RAD,
                            -1.0 / 153000000 / SolarTermUtil::ANGLE_PER_RAD};
// Longitude of the perihelion, in radians like kGxcL; the eccentricity below is a pure number and
// is not converted. Coefficients stand in rising powers, as poly expects.
constexpr double kGxcP[] = {102.93735 / SolarTermUtil::ANGLE_PER_RAD, 1.71946 / SolarTermUtil::ANGLE_PER_RAD,
                            0.00046 / SolarTermUtil::ANGLE_PER_RAD};
constexpr double kGxcE[] = {0.016708634, -0.000042037, -0.0000001267};
constexpr double kGxcK = 20.49552 / SolarTermUtil::SECOND_PER_RAD;

// The ten largest terms of the IAU 1980 nutation in longitude: the argument
// c0..c4 (radians, powers of T) and the amplitude A + B T / 10 (0.0001").
struct NutationTerm
{
    double c0, c1, c2, c3, c4, A, B;
};
constexpr NutationTerm kNutB[] = {
    {2.1824391966, -33.757045954, 0.0000362262, 3.734e-8, -2.8793e-10, -171996, -1742},
    {3.5069406862, 1256.663930738, 0.0000105845, 6.9813e-10, -2.2815e-10, -13187, -16},
    {1.3375032491, 16799.418221925, -0.0000511866, 6.4626e-8, -5.3543e-10, -2274, -2},
    {4.3648783932, -67.514091907, 0.0000724525, 7.4681e-8, -5.7586e-10, 2062, 2},
    {0.0431251803, -628.301955171, 0.000002682, 6.5935e-10, 5.5705e-11, -1426, 34},
    {2.3555557435, 8328.691425719, 0.0001545547, 2.5033e-7, -1.1863e-9, 712, 1},
    {3.4638155059, 1884.965885909, 0.0000079025, 3.8785e-11, -2.8386e-10, -517, 12},
    {5.4382493597, 16833.175267879, -0.0000874129, 2.7285e-8, -2.475e-10, -386, -4},
    {3.6930589926, 25128.109647645, 0.0001033681, 3.1496e-7, -1.7218e-9, -301, 0},
    {3.5500658664, 628.361975567, 0.0000132664, 1.3575e-9, -1.7245e-10, 217, -5},
};

// Delta T: rows of start year and a0..a3 seconds, then the last row's end year.
constexpr double kDts[] = {-4000, 108371.7, -13036.8, 392.0,  0.0,     -500, 17201.0, -627.82, 16.17,   -0.3413, //
                           -150,  12200.6,  -346.41,  5.403,  -0.1593, 150,  9113.8,  -328.13, -1.647,  0.0377,  //
                           500,   5707.5,   -391.41,  0.915,  0.3145,  900,  2203.4,  -283.45, 13.034,  -0.1778, //
                           1300,  490.1,    -57.35,   2.085,  -0.0072, 1600, 120.0,   -9.81,   -1.532,  0.1403,  //
                           1700,  10.2,     -0.91,    0.51,   -0.037,  1800, 13.4,    -0.72,   0.202,   -0.0193, //
                           1830,  7.8,      -1.81,    0.416,  -0.0247, 1860, 8.3,     -0.13,   -0.406,  0.0292,  //
                           1880,  -5.4,     0.32,     -0.183, 0.0173,  1900, -2.3,    2.06,    0.169,   -0.0135, //
                           1920,  21.2,     1.69,     -0.304, 0.0167,  1940, 24.2,    1.22,    -0.064,  0.0031,  //
                           1960,  33.2,     0.51,     0.231,  -0.0109, 1980, 51.0,    1.29,    -0.026,  0.0032,  //
                           2000,  64.7,     -1.66,    5.224,  -0.2905, 2150, 279.4,   732.95,  429.579, 0.0158,  //
                           6000};
// Must match the rows of kDts without the closing year. worldTimeDiff reads the start of the
// following row as r[5], and for the last row that is the closing 6000.
constexpr int kDtsRows = 20;

template <std::size_t N> double poly(const double (&c)[N], double x)
{
    double sum = 0;
    // Horner's scheme from the highest power down: {1, 2, 3} at x = 2 gives 3, then 8, then 17.
    // Testing i before the decrement lets the unsigned index stop at 0.
    for (std::size_t i = N; i-- > 0;)
        sum = sum * x + c[i];
    return sum;
}

QString termText(int cycleYear, int i)
{
    const double t = SolarTermUtil::termTime(cycleYear, i);
    // A third of a day moves the moment to China Standard Time (UTC+8).
    const SolarTermUtil::Time time = SolarTermUtil::setFromJulian(t + kJ2000 + 1.0 / 3);
    return time.toString() + SolarTermUtil::SOLAR_TERMS[i];
}

} // namespace

// The order is part of the calculation: termTime multiplies the index by 15 degrees, so moving a
// name would attach it to another moment.
const QStringList SolarTermUtil::SOLAR_TERMS{
    QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"), QStringLiteral("立夏"),
    QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"), QStringLiteral("小暑"),
    QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"), QStringLiteral("白露"),
    QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"), QStringLiteral("立冬"),
    QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至"), QStringLiteral("小寒"),
    QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"), QStringLiteral("惊蛰")};

QString SolarTermUtil::Time::doubleToString(double x)
{
    const auto whole = static_cast<qint64>(x);
    // Padding keeps month and day at two digits, so the joined date has a fixed width for
    // four-digit years: 2024, 2, 4 gives "20240204".
    return x < 10 ? QStringLiteral("0") + QString::number(whole) : QString::number(whole);
}

QString SolarTermUtil::Time::toString() const
{
    return doubleToString(year) + doubleToString(month) + doubleToString(day);
}

QStringList SolarTermUtil::getSolarTerms(int year)
{
    QStringList out(24);
    // Both calls take the previous cycle. A cycle starts in March, so its terms 19 to 23 fall in
    // January to March of the next Gregorian year.
    const QStringList pre = getSolarTermsPreOffset(year - 1);
    const QStringList next = getSolarTermsNextOffset(year - 1);
    std::copy(pre.begin(), pre.end(), out.begin());
    std::copy(next.begin(), next.end(), out.begin() + 22);
    // Terms 0 to 18 fill slots 3 to 21, between the two copied groups. The list is therefore not
    // in date order: the January terms stand last, in slots 22 and 23.
    for (int i = 0; i <= 18; ++i)
        out[i + 3] = termText(year, i);
    return out;
}

QStringList SolarTermUtil::getSolarTermsPreOffset(int cycleYear)
{
    return {termText(cycleYear, 21), termText(cycleYear, 22), termText(cycleYear, 23)};
}

QStringList SolarTermUtil::getSolarTermsNextOffset(int cycleYear)
{
    return {termText(cycleYear, 19), termText(cycleYear, 20)};
}

double SolarTermUtil::termTime(int cycleYear, int i)
{
    // The estimate is deliberately early. Term 0 of cycle 2000 starts at t = 0, the first of
    // January, about 80 days ahead of the equinox, and 15.2 days per term keeps that lead, so the
    // moment lies inside the 360-day bracket of the search.
    const double t0 = 365.2422 * (cycleYear - 2000) + 15.2 * i;
    return getTimeFromAngle(t0, 15.0 * i);
}

double SolarTermUtil::termJulianDayUt(int cycleYear, int i)
{
    const double t = termTime(cycleYear, i);
    return t + kJ2000 - atomTimeDiff(t);
}

double SolarTermUtil::getTimeFromAngle(double t0, double angle)
{
    // Secant search; the longitude falls by about 2π a year, so a bracket
    // that straddles the jump through 0 is unwrapped first.
    const double w = angle * 0.017453292519943295;
    double t1 = t0 + 360;
    double d0 = angleDiff(t0, w);
    double d1 = angleDiff(t1, w);
    // The difference should fall across the bracket; a rise means it wrapped. For term 0 of cycle
    // 2000 the ends are roughly 80 and 85 degrees; the second becomes -275, and the line through
    // both crosses zero near day 81.
    if (d0 < d1)
        d1 -= kPi2;
    double k = 1;
    double t = t1;
    for (int step = 0; step < 10; ++step) {
        const double g = (d1 - d0) / (t1 - t0);
        // A slope too flat to divide by is ignored and the last usable one kept.
        if (std::abs(g) > 1e-15)
            k = g;
        t = t0 - d0 / k;
        double d = angleDiff(t, w);
        // Just past the target angleDiff returns nearly 2π instead of a small negative number.
        // Without this step the search would be thrown off by a whole turn.
        if (d > 1)
            d -= kPi2;
        // The Sun moves about 0.0172 radians a day, so 1e-8 radians is about 0.05 seconds. If ten
        // steps do not get there, the last estimate is returned.
        if (std::abs(d) < 1e-8)
            return t;
        t0 = t1;
        d0 = d1;
        t1 = t;
        d1 = d;
    }
    return t;
}

double SolarTermUtil::angleDiff(double t, double w)
{
    const Ecliptic earth = earCal(t);
    // Seen from the Earth, the Sun stands opposite to the Earth's heliocentric position: half a
    // turn on in longitude, with the latitude's sign reversed.
    double lon = earth.L + std::numbers::pi;
    const double lat = -earth.B;
    lon = addGxc(t, lon, lat);
    lon += nutation(t).Lon;
    return rad2mrad(w - lon);
}

SolarTermUtil::Ecliptic SolarTermUtil::earCal(double t)
{
    // Julian millennia, the time unit of the series; E10 to E15 are weighted by rising powers of
    // it.
    const double tau = t / 365250;
    const double tau2 = tau * tau, tau3 = tau2 * tau, tau4 = tau3 * tau, tau5 = tau4 * tau;
    double L = Enn(E10, tau) + Enn(E11, tau) * tau + Enn(E12, tau) * tau2 + Enn(E13, tau) * tau3 +
               Enn(E14, tau) * tau4 + Enn(E15, tau) * tau5;
    L = rad2mrad(L);
    const double B = Enn(E20, tau) + Enn(E21, tau) * tau;
    return {L, B};
}

double SolarTermUtil::Enn(std::span<const Term> series, double tau)
{
    double sum = 0;
    for (const Term &term : series)
        sum += term.A * std::cos(term.B + term.C * tau);
    return sum;
}

double SolarTermUtil::addGxc(double t, double lon, double lat)
{
    const double T = t / 36525;
    const double L0 = poly(kGxcL, T);
    const double p = poly(kGxcP, T);
    const double e = poly(kGxcE, T);
    const double dL = L0 - lon;
    const double dP = p - lon;
    // For the Sun dL is close to 0, so the longitude drops by about 20.5 arcseconds. The Sun needs
    // some 8 minutes to cover that, which can move a term near midnight to the next day.
    return rad2mrad(lon - kGxcK * (std::cos(dL) - e * std::cos(dP)) / std::cos(lat));
}

SolarTermUtil::Nutation SolarTermUtil::nutation(double t)
{
    const double T = t / 36525;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    double lon = 0;
    for (const NutationTerm &n : kNutB) {
        const double arg = n.c0 + n.c1 * T + n.c2 * T2 + n.c3 * T3 + n.c4 * T4;
        lon += (n.A + n.B * T / 10) * std::sin(arg);
    }
    // The sum is in units of 0.0001 arcsecond, hence both divisions on the way to radians.
    return {lon / SECOND_PER_RAD / 10000};
}

double SolarTermUtil::rad2mrad(double v)
{
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -1 becomes
    // about 5.283.
    v = std::fmod(v, kPi2);
    return v < 0 ? v + kPi2 : v;
}

double SolarTermUtil::worldTimeDiff(double year)
{
    int row = 0;
    // Stops at the last row that starts no later than the year. Years before the table use the
    // first row and years after it the last, so the cubic is extrapolated there.
    while (row + 1 < kDtsRows && year >= kDts[(row + 1) * 5])
        ++row;
    const double *r = kDts + row * 5;
    const double y0 = r[0], y1 = r[5];
    // x runs from 0 to 10 across a row, whatever its span. 2010 lies in the row from 2000 to 2150,
    // so x = 0.667 and the result is about 65.8 seconds.
    const double x = 10 * (year - y0) / (y1 - y0);
    return r[1] + r[2] * x + r[3] * x * x + r[4] * x * x * x;
}

double SolarTermUtil::atomTimeDiff(double t)
{
    return worldTimeDiff(t / 365.2425 + 2000) / 86400;
}

SolarTermUtil::Time SolarTermUtil::setFromJulian(double jd)
{
    jd -= atomTimeDiff(jd - kJ2000);
    // Julian days begin at noon; adding a half moves the change of day to midnight. The time of
    // day is dropped here.
    const double Z = std::floor(jd + 0.5);
    double A = Z;
    if (Z > 2299161) {
        const double alpha = std::floor((Z - 1867216.25) / 36524.25);
        A = Z + 1 + alpha - std::floor(alpha / 4);
    }
    const double B = A + 1524;
    const double C = std::floor((B - 122.1) / 365.25);
    const double D = std::floor(365.25 * C);
    const double E = std::floor((B - D) / 30.6001);
    Time time;
    time.day = B - D - std::floor(30.6001 * E);
    // The count runs from March, so E = 14 and 15 are January and February and belong to the
    // following year. A Z of 2451545 gives C = 6715 and E = 14, hence 2000-01-01.
    time.month = E - 1 > 12 ? E - 13 : E - 1;
    time.year = C - 4716 + (time.month <= 2 ? 1 : 0);
    return time;
}
