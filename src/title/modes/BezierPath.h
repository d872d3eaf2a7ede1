#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu2d/Point.h"
#include "platform/gpu2d/Sprite.h"

namespace platform::tween {
class DelayedCall;
class Tween;
}  // namespace platform::tween

namespace title {

// The flight path of a found item: a cubic Bezier curve sampled once, along
// which a tween of `positionCount` moves the follower. It draws nothing.
// When the run ends it asks the level's play mode, 0.2 s later, to remove
// the item, unless the level has ended by then.
class BezierPath : public platform::gpu2d::Sprite {
public:
    static constexpr double kStep = 0.0005;
    static constexpr double kRemovalDelay = 0.2;

    BezierPath();
    ~BezierPath() override;

    std::vector<platform::gpu2d::Point> _points;
    std::vector<platform::gpu2d::Point> _plotPoints;
    double positionCount = 0;
    // The ease of the path tween; empty: quintic ease-out.
    std::string ease;
    // Seconds before the path tween starts; unset, it starts at once.
    std::optional<double> delay;

    void setFollower(std::shared_ptr<platform::gpu2d::DisplayObject> follower) { follower_ = std::move(follower); }

    // Stores the four control points and samples the curve.
    void init(const std::vector<platform::gpu2d::Point>& points);
    // Replaces the control points and appends the samples of the new curve.
    void addPoints(const std::vector<platform::gpu2d::Point>& points);
    // Runs the follower along the samples in `time` seconds, then asks for
    // the removal of item `targetID` with entry `UIIdx`.
    void start(double time, int32_t targetID, int32_t UIIdx, const std::string& ease = "");

    // One update of the run: the follower goes to the sample reached.
    void draw();
    void dragFollower(size_t sample);

    // Stops every tween of the path and a removal still waiting.
    void kill();

    // B(t) of the four control points, for t in [0, 1].
    static platform::gpu2d::Point bezier(const std::vector<platform::gpu2d::Point>& p, double t);

    bool getTweenProperty(const std::string& name, double& value) const override;
    bool setTweenProperty(const std::string& name, double value) override;
    void dispose() override;

protected:
    using platform::gpu2d::Sprite::draw;

private:
    void sample(const std::vector<platform::gpu2d::Point>& points);
    void onRunComplete(int32_t targetID, int32_t UIIdx);

    std::shared_ptr<platform::gpu2d::DisplayObject> follower_;
    std::shared_ptr<platform::tween::Tween> tween_;
    std::shared_ptr<platform::tween::DelayedCall> removal_;
};

}  // namespace title
