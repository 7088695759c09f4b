#pragma once

// The shape records of DebugDraw; only its own sources include this.

#include "Camera.h"
#include "DebugDraw.h"
#include "FontLayout.h"
#include "PooledObjectThreadSafe.h"
#include "Segment.h"
#include "Segment3.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iVector2.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// The base of every shape: pooled, shared through intrusive pointers whose
// count is touched only under the owning DebugDraw's mutex.
struct DebugDraw::ShapeData : public PooledObjectThreadSafe
{
    float lifetime = 0.0f; // seconds left
    bool alive = true;
    int32_t refCount = 0;

    explicit ShapeData(float seconds) : lifetime(seconds) {}
    virtual ~ShapeData() = default;
    ShapeData(const ShapeData&) = delete;
    ShapeData& operator=(const ShapeData&) = delete;

    // Marks the shape dead when its lifetime was already spent, then spends dt.
    void Age(float dt)
    {
        if (lifetime < 0.0f) {
            alive = false;
        }
        lifetime -= dt;
    }
};

inline void intrusive_ptr_add_ref(DebugDraw::ShapeData* shape)
{
    ++shape->refCount;
}

inline void intrusive_ptr_release(DebugDraw::ShapeData* shape)
{
    if (--shape->refCount == 0) {
        delete shape;
    }
}

struct DebugDraw::LineData : public ShapeData
{
    std::vector<Segment> segments;
    std::vector<fpVector2> points;
    uint32_t color = 0;

    LineData(float seconds, uint32_t rgba) : ShapeData(seconds), color(rgba) {}
};

struct DebugDraw::FillData : public ShapeData
{
    fpRect rect;
    uint32_t color = 0;

    FillData(float seconds, const fpRect& r, uint32_t rgba) : ShapeData(seconds), rect(r), color(rgba) {}
};

struct DebugDraw::GridData : public ShapeData
{
    fpRect rect;
    iVector2 cells; // columns, rows
    uint32_t color = 0;

    GridData(float seconds, const fpRect& r, const iVector2& c, uint32_t rgba)
        : ShapeData(seconds), rect(r), cells(c), color(rgba)
    {
    }
};

struct DebugDraw::CircleFillData : public ShapeData
{
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    uint32_t color = 0;

    CircleFillData(float seconds, float cx, float cy, float r, uint32_t rgba)
        : ShapeData(seconds), x(cx), y(cy), radius(r), color(rgba)
    {
    }
};

struct DebugDraw::TriangleFillData : public ShapeData
{
    fpVector2 corners[3];
    uint32_t color = 0;

    TriangleFillData(float seconds, const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t rgba)
        : ShapeData(seconds), corners{p0, p1, p2}, color(rgba)
    {
    }
};

// A text in a rectangle, or at a point (rect = the point, 10000 x 10000).
struct DebugDraw::MessageData : public ShapeData
{
    fpRect rect;
    FontLayoutPtr layout;
    uint32_t color = 0;

    MessageData(float seconds, const fpRect& r, FontLayoutPtr l, uint32_t rgba)
        : ShapeData(seconds), rect(r), layout(std::move(l)), color(rgba)
    {
    }
};

// One channel's on-screen log. The log itself never ages; its entries do.
struct DebugDraw::LogData : public ShapeData
{
    struct LogEntry : public ShapeData
    {
        float initialLifetime = 0.0f;
        std::string text;
        uint32_t color = 0;
        FontLayoutPtr layout; // null until the next update lays it out

        LogEntry(float seconds, std::string line, uint32_t rgba)
            : ShapeData(seconds), initialLifetime(seconds), text(std::move(line)), color(rgba)
        {
        }
    };

    int32_t channel = 0;
    std::vector<boost::intrusive_ptr<LogEntry>> entries;
    fpRect box;

    LogData(int32_t c, const fpRect& b) : ShapeData(0.0f), channel(c), box(b) {}
};

struct DebugDraw::LineData3d : public ShapeData
{
    std::vector<Segment3> segments;
    std::vector<fpVector3> points;
    uint32_t color = 0;

    LineData3d(float seconds, uint32_t rgba) : ShapeData(seconds), color(rgba) {}
};

struct DebugDraw::BoxData3d : public ShapeData
{
    fpVector3 centre;
    fpVector3 halfExtents;
    bool filled = false;
    uint32_t color = 0;

    BoxData3d(float seconds, const fpVector3& c, const fpVector3& h, bool f, uint32_t rgba)
        : ShapeData(seconds), centre(c), halfExtents(h), filled(f), color(rgba)
    {
    }
};

struct DebugDraw::SphereData3d : public ShapeData
{
    fpVector3 centre;
    float radius = 0.0f;
    bool filled = false;
    uint32_t color = 0;

    SphereData3d(float seconds, const fpVector3& c, float r, bool f, uint32_t rgba)
        : ShapeData(seconds), centre(c), radius(r), filled(f), color(rgba)
    {
    }
};

struct DebugDraw::MessageData3d : public ShapeData
{
    fpVector3 position;
    FontLayoutPtr layout;
    uint32_t color = 0;

    MessageData3d(float seconds, const fpVector3& p, FontLayoutPtr l, uint32_t rgba)
        : ShapeData(seconds), position(p), layout(std::move(l)), color(rgba)
    {
    }
};

struct DebugDraw::ShapeLists
{
    template <class T>
    using List = std::vector<boost::intrusive_ptr<T>>;

    List<LineData> lines;
    List<FillData> fills;
    List<GridData> grids;
    List<CircleFillData> circleFills;
    List<TriangleFillData> triangleFills;
    List<MessageData> messages;
    List<MessageData> pointMessages;
    List<LogData> logs;
    List<LineData3d> lines3d;
    List<BoxData3d> boxes3d;
    List<SphereData3d> spheres3d;
    List<MessageData3d> messages3d;

    // Calls f with each list of shapes that age by their lifetime (every list
    // but the logs, which age by their own rules).
    template <class F>
    void ForEachTimedList(F&& f)
    {
        f(lines);
        f(fills);
        f(grids);
        f(circleFills);
        f(triangleFills);
        f(messages);
        f(pointMessages);
        f(lines3d);
        f(boxes3d);
        f(spheres3d);
        f(messages3d);
    }

    // What the shapes are drawn with, and the visible area in its coordinates
    // (grids are clipped to it).
    Camera camera;
    fpRect view;
};

// Drops the shapes whose alive flag is off; the others keep their order.
template <class List>
void DropDeadShapes(List& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& shape) { return !shape->alive; }), list.end());
}

template <class List>
void AgeShapes(List& list, float dt)
{
    for (const auto& shape : list) {
        shape->Age(dt);
    }
}

} // namespace zov
