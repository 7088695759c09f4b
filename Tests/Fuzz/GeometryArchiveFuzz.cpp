// Reads the saved forms of curve timers, splines and polygons from arbitrary
// bytes, then uses what was read. The first byte picks the record; the rest is
// the record. Damaged input may only end in InputArchive::CorruptData.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "CurveTimer.h"
#include "Polygon.h"
#include "Segment.h"
#include "Spline2.h"
#include "Spline3.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace GeometryArchiveFuzzTarget {

namespace {

using namespace zov;

std::vector<uint8_t> Written(const OutputArchive& archive)
{
    const ByteBuffer& buffer = archive.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

InputArchive Over(const uint8_t* data, size_t size)
{
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    return InputArchive(bytes, size);
}

// Whatever was read writes back in a form that reads back to the same bytes.
template <typename Record>
void CheckRewrite(const Record& record)
{
    OutputArchive first(64);
    record.Write(first);
    const std::vector<uint8_t> bytes = Written(first);
    InputArchive in = Over(bytes.data(), bytes.size());
    Record copy;
    copy.Read(in);
    OutputArchive second(64);
    copy.Write(second);
    if (Written(second) != bytes || in.Remaining() != 0) {
        std::abort();
    }
}

void UseTimer(const CurveTimer& timer)
{
    CurveTimer t = timer;
    volatile float sink = t.GetValue();
    t.Start(0.1f);
    t.Update(0.5f);
    sink = t.GetValue();
    (void)sink;
    CheckRewrite(timer);
}

template <typename Spline, typename Point>
void UseSpline(const Spline& spline, const Point& probe)
{
    volatile float sink = spline.GetLength();
    const float length = spline.GetLength();
    for (const float s : {-1.0f, 0.0f, 0.5f * length, length, length + 1.0f}) {
        sink = spline.ParamAtLength(s);
        (void)spline.PointAtLength(s);
        (void)spline.TangentAtLength(s);
        (void)spline.PointAtParam(s);
    }
    Point point;
    float at = 0.0f;
    spline.ClosestPoint(probe, point, at);
    (void)spline.ClosestPoint(probe);
    spline.NearestSample(probe, 0.0f, 1.0f, at, point);
    (void)sink;
    CheckRewrite(spline);
}

void UsePolygon(const Polygon& polygon)
{
    const fpVector2 probe(0.5f, 0.25f);
    fpVector2 point;
    fpVector2 normal;
    (void)polygon.Contains(probe);
    polygon.GetClosestPointAndNormal(probe, point, normal);
    polygon.Raycast(Segment({-10.0f, -10.0f}, {10.0f, 10.0f}), point, normal);
    (void)polygon.GetPointAtDistance(1.5f);
    (void)polygon.GetNormalAtDistance(-2.5f);
    (void)polygon.IntersectsRect({0.0f, 0.0f, 1.0f, 1.0f});
    (void)RectContainsPolygon({0.0f, 0.0f, 1.0f, 1.0f}, polygon);
    if (polygon.GetVertexCount() <= 64) {
        std::vector<fpVector2> triangles;
        polygon.Triangulate(triangles);
        if (triangles.size() % 3 != 0) {
            std::abort();
        }
    }
    CheckRewrite(polygon);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    InputArchive archive = Over(data + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0: {
            CurveTimer timer;
            timer.Read(archive);
            UseTimer(timer);
            break;
        }
        case 1: {
            Spline2 spline;
            spline.Read(archive);
            UseSpline(spline, fpVector2(1.0f, 2.0f));
            break;
        }
        case 2: {
            Spline3 spline;
            spline.Read(archive);
            UseSpline(spline, fpVector3(1.0f, 2.0f, 3.0f));
            break;
        }
        default: {
            Polygon polygon;
            polygon.Read(archive);
            UsePolygon(polygon);
            break;
        }
        }
    } catch (const InputArchive::CorruptData&) {
        // Damaged input is reported this way and nothing else.
    }
    return 0;
}

} // namespace GeometryArchiveFuzzTarget
