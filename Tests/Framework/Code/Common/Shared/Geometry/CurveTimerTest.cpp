/*
 * Checks the curve functions first and then the timer that evaluates them. The timer counts its
 * remaining time down and feeds remaining / duration, held between 0 and 1, to the curve, so a
 * linear timer falls from 1 to 0. Time passes only after a start, and a finished timer ignores
 * further updates. The last tests fix the saved record byte by byte and what Read does when a
 * record is cut or altered.
 */
#include "CurveTimer.h"

#include "ArchiveBytes.h"
#include "CurveEvaluation.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::Bytes;

TEST(Curves, ValuesAtTheStartMiddleAndEnd)
{
    struct Case
    {
        CurveType curve;
        float at0;
        float atHalf;
        float at1;
    };
    // The middle column tells the shapes apart: at t = 0.5, Quadratic is t^2 = 0.25,
    // SmoothQuadratic is 1 - (1 - t)^2 = 0.75 and Cubic is 1 - (1 - t)^3 = 0.875.
    const Case cases[] = {
        {CurveType::Linear, 0.0f, 0.5f, 1.0f},
        {CurveType::Quadratic, 0.0f, 0.25f, 1.0f},
        {CurveType::SmoothQuadratic, 0.0f, 0.75f, 1.0f},
        {CurveType::Cubic, 0.0f, 0.875f, 1.0f},
        {CurveType::SmoothStep, 0.0f, 0.5f, 1.0f},
        {CurveType::InvLinear, 1.0f, 0.5f, 0.0f},
        {CurveType::InvQuadratic, 1.0f, 0.75f, 0.0f},
        {CurveType::InvSmoothQuadratic, 1.0f, 0.25f, 0.0f},
        {CurveType::InvCubic, 1.0f, 0.875f, 0.0f}, // 1 - t^3, not the mirror of Cubic
        {CurveType::InvSmoothStep, 1.0f, 0.5f, 0.0f},
        {CurveType::One, 1.0f, 1.0f, 1.0f},
        {CurveType::Zero, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        EXPECT_FLOAT_EQ(EvaluateCurve(c.curve, 0.0f), c.at0);
        EXPECT_FLOAT_EQ(EvaluateCurve(c.curve, 0.5f), c.atHalf);
        EXPECT_FLOAT_EQ(EvaluateCurve(c.curve, 1.0f), c.at1);
    }
    // Cubic and InvCubic are both 0.875 at one half, so a second point is needed: 1 - 0.75^3 =
    // 0.578125 and 1 - 0.25^3 = 0.984375.
    EXPECT_FLOAT_EQ(EvaluateCurve(CurveType::Cubic, 0.25f), 0.578125f);
    EXPECT_FLOAT_EQ(EvaluateCurve(CurveType::InvCubic, 0.25f), 0.984375f);
    EXPECT_EQ(EvaluateCurve(static_cast<CurveType>(12), 0.5f), 0.0f);
}

TEST(Curves, InvertPairsTheCurves)
{
    // Indexed by the curve's number: 0 to 4 pair with 5 to 9, and 10 with 11. Inverting twice
    // leads back, as 3 gives 8 and 8 gives 3.
    const int expected[] = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 11, 10};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(static_cast<int>(InvertCurveType(static_cast<CurveType>(i))), expected[i]) << i;
    }
    EXPECT_EQ(InvertCurveType(static_cast<CurveType>(12)), CurveType::Zero);
    EXPECT_EQ(InvertCurveType(static_cast<CurveType>(-1)), CurveType::Zero);
}

TEST(Curves, ParseIsExactAndCaseSensitive)
{
    EXPECT_EQ(ParseCurveType("InvSmoothStep"), CurveType::InvSmoothStep);
    EXPECT_EQ(ParseCurveType("Cubic"), CurveType::Cubic);
    // Text that matches no name gives Zero instead of an error.
    EXPECT_EQ(ParseCurveType("linear"), CurveType::Zero);
    EXPECT_EQ(ParseCurveType("Bouncy"), CurveType::Zero);
    EXPECT_EQ(ParseCurveType(""), CurveType::Zero);
}

TEST(CurveTimer, LinearTimerFallsFromOneToZero)
{
    CurveTimer timer(2.0f);
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_FLOAT_EQ(timer.GetValue(), 1.0f);
    timer.Update(1.0f); // not started: no effect
    EXPECT_FLOAT_EQ(timer.GetRemaining(), 2.0f);

    timer.Start(0.0f);
    timer.Update(0.5f);
    EXPECT_FLOAT_EQ(timer.GetValue(), 0.75f);
    EXPECT_FALSE(timer.IsDone());
    timer.Update(1.0f);
    timer.Update(0.5f);
    EXPECT_FLOAT_EQ(timer.GetValue(), 0.0f);
    EXPECT_TRUE(timer.IsDone());
    // Remaining is 2 - 0.5 - 1 - 0.5 = 0, and exactly zero counts both as done and as within the
    // duration.
    EXPECT_TRUE(timer.IsWithinDuration());
}

TEST(CurveTimer, OvershootStaysBelowZero)
{
    CurveTimer timer(2.0f);
    timer.SetCurveType(CurveType::InvLinear);
    timer.Start(0.0f);
    timer.Update(2.1f);
    EXPECT_NEAR(timer.GetRemaining(), -0.1f, 1e-6f);
    // Without the clamp, t would be -0.1 / 2 = -0.05 and the value 1.05.
    EXPECT_FLOAT_EQ(timer.GetValue(), 1.0f); // InvLinear at t = 0
    EXPECT_TRUE(timer.IsDone());
    timer.Update(1.0f);
    // The update after the end is ignored; otherwise remaining would be -1.1.
    EXPECT_NEAR(timer.GetRemaining(), -0.1f, 1e-6f);
}

TEST(CurveTimer, StartDelayAndClampedStart)
{
    CurveTimer delayed(2.0f);
    delayed.Start(1.0f);
    // The delay is added to the duration, 2 + 1 = 3, and the timer is not within its duration
    // until remaining has fallen to 2.
    EXPECT_FLOAT_EQ(delayed.GetRemaining(), 3.0f);
    EXPECT_FALSE(delayed.IsWithinDuration());
    delayed.Update(0.5f);
    EXPECT_FLOAT_EQ(delayed.GetValue(), 1.0f); // still the value at t = 1
    delayed.Start(5.0f);                       // ignored once started
    EXPECT_FLOAT_EQ(delayed.GetRemaining(), 2.5f);
    delayed.Update(1.0f);
    // Remaining is 2.5 - 1 = 1.5, so the linear value is 1.5 / 2.
    EXPECT_FLOAT_EQ(delayed.GetValue(), 0.75f);

    CurveTimer clamped(2.0f);
    clamped.Reset(2.0f);
    clamped.StartClamped();
    EXPECT_TRUE(clamped.IsStarted());
    // StartClamped adds no delay: the full duration of 2 is left.
    EXPECT_FLOAT_EQ(clamped.GetRemaining(), 2.0f);
}

TEST(CurveTimer, ResetKeepsStartAndCurve)
{
    CurveTimer timer(1.0f);
    timer.SetCurveType(CurveType::Quadratic);
    timer.Start(0.0f);
    timer.Update(0.5f);
    // Sets both duration and remaining to 4 without stopping the timer, so no new Start is needed.
    timer.Reset(4.0f);
    EXPECT_TRUE(timer.IsStarted());
    EXPECT_EQ(timer.GetCurveType(), CurveType::Quadratic);
    EXPECT_FLOAT_EQ(timer.GetRemaining(), 4.0f);
    EXPECT_FLOAT_EQ(timer.GetDuration(), 4.0f);
}

TEST(CurveTimer, DegenerateDurationsAndCurves)
{
    for (int curve = 0; curve < 12; ++curve) {
        CurveTimer zero(0.0f);
        zero.SetCurveType(static_cast<CurveType>(curve));
        // A duration of zero leaves no ratio to evaluate; the value is 1 for all twelve curves,
        // even for Zero.
        EXPECT_FLOAT_EQ(zero.GetValue(), 1.0f);
    }
    CurveTimer unknown(2.0f);
    unknown.SetCurveType(static_cast<CurveType>(12));
    EXPECT_EQ(unknown.GetValue(), 0.0f);
}

TEST(CurveTimer, SavedFormIsElevenBytes)
{
    CurveTimer timer(2.0f);
    timer.SetCurveType(CurveType::Cubic);
    timer.Start(0.0f);
    timer.Update(0.5f);
    OutputArchive out(4);
    timer.Write(out);
    // Version, started flag, remaining, duration and curve, in this order: 1 + 1 + 4 + 4 + 1 = 11
    // bytes.
    const Bytes expected = {0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x03};
    EXPECT_EQ(test::WrittenBytes(out), expected);

    InputArchive in = test::ArchiveOver(expected);
    CurveTimer copy;
    copy.Read(in);
    EXPECT_TRUE(copy.IsStarted());
    EXPECT_FLOAT_EQ(copy.GetRemaining(), 1.5f);
    EXPECT_FLOAT_EQ(copy.GetDuration(), 2.0f);
    EXPECT_EQ(copy.GetCurveType(), CurveType::Cubic);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(CurveTimer, DamagedRecordsRaiseCorruptData)
{
    const Bytes good = {0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x03};
    const auto read = [](InputArchive& in) {
        CurveTimer timer;
        timer.Read(in);
    };
    // The unchanged record must read well first, or the failures below would say nothing about the
    // byte that was changed.
    EXPECT_EQ(test::CorruptDataText(good, read), "");
    Bytes version = good;
    version[0] = 0x01;
    EXPECT_EQ(test::CorruptDataText(version, read), "Invalid version");
    Bytes flag = good;
    flag[1] = 0x02;
    EXPECT_EQ(test::CorruptDataText(flag, read), "Invalid bool value");
    // Tries every shorter prefix, from no bytes to ten. The full length is left out because that
    // record is valid.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(test::CorruptDataText(Bytes(good.begin(), good.begin() + cut), read), "Unexpected end of stream")
            << cut;
    }
}

TEST(CurveTimer, ReadKeepsFieldsReadBeforeAFailureAndWidensTheCurveByte)
{
    // Cut inside duration: started and remaining are already in.
    InputArchive cut = test::ArchiveOver({0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00});
    // The duration of 9 is a marker: it must survive, since the stream ends before a new duration
    // is complete.
    CurveTimer timer(9.0f);
    EXPECT_THROW(timer.Read(cut), InputArchive::CorruptData);
    EXPECT_TRUE(timer.IsStarted());
    EXPECT_FLOAT_EQ(timer.GetRemaining(), 1.5f);
    EXPECT_FLOAT_EQ(timer.GetDuration(), 9.0f);

    InputArchive odd = test::ArchiveOver({0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0xFF});
    timer.Read(odd);
    // Read takes the curve byte as unsigned and accepts values beyond the known curves, so the
    // result is 255 and not -1; such a curve evaluates to 0.
    EXPECT_EQ(static_cast<int>(timer.GetCurveType()), 255);
    EXPECT_EQ(timer.GetValue(), 0.0f);
}

} // namespace
} // namespace zov
