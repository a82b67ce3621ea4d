// Membership tests on the ground around an object: circle, sector, rectangle and triangle in front of it.
#pragma once

#include "platform/math.h"

class RangeCheck {
public:
    // Where the testing object stands and faces (a transform's world position and forward axis).
    struct Pose {
        pf::Vector3 position;
        pf::Vector3 forward{0, 0, 1};
    };

    // Horizontal distance (x and z only), both bounds inclusive.
    static bool CircleRange(const Pose& self, pf::Vector3 target, float maxDistance);
    static bool CircleRange(const Pose& self, pf::Vector3 target, float minDistance, float maxDistance);
    // Within maxAngle (full opening, degrees) of the forward axis and within the horizontal distance bounds.
    static bool CurveRange(const Pose& self, pf::Vector3 target, float maxDistance, float maxAngle);
    static bool CurveRange(const Pose& self, pf::Vector3 target, float minDistance, float maxDistance, float maxAngle);
    // A rectangle in front, maxWidth wide and centred on the forward axis, from minHeight to maxHeight deep.
    static bool SquareRange(const Pose& self, pf::Vector3 target, float maxWidth, float maxHeight);
    static bool SquareRange(const Pose& self, pf::Vector3 target, float maxWidth, float minHeight, float maxHeight);
    // The isosceles triangle with its apex at self, legs maxDistance long at +-maxAngle/2; maxAngle below 180.
    static bool TriangleRange(const Pose& self, pf::Vector3 target, float maxDistance, float maxAngle);

    // The same tests on transforms: anything with position() and forward().
    template <class T>
    static constexpr bool IsPlaced = requires(const T& t) { t.position(); t.forward(); };
    template <class T> requires IsPlaced<T>
    static Pose PoseOf(const T& t) { return {t.position(), t.forward()}; }

    template <class S> requires IsPlaced<S>
    static bool CircleRange(const S& self, pf::Vector3 target, float maxDistance) {
        return CircleRange(PoseOf(self), target, maxDistance);
    }
    template <class S> requires IsPlaced<S>
    static bool CircleRange(const S& self, pf::Vector3 target, float minDistance, float maxDistance) {
        return CircleRange(PoseOf(self), target, minDistance, maxDistance);
    }
    template <class S, class T> requires IsPlaced<S> && IsPlaced<T>
    static bool CurveRange(const S& self, const T& target, float maxDistance, float maxAngle) {
        return CurveRange(PoseOf(self), target.position(), maxDistance, maxAngle);
    }
    template <class S, class T> requires IsPlaced<S> && IsPlaced<T>
    static bool CurveRange(const S& self, const T& target, float minDistance, float maxDistance, float maxAngle) {
        return CurveRange(PoseOf(self), target.position(), minDistance, maxDistance, maxAngle);
    }
    template <class S, class T> requires IsPlaced<S> && IsPlaced<T>
    static bool SquareRange(const S& self, const T& target, float maxWidth, float maxHeight) {
        return SquareRange(PoseOf(self), target.position(), maxWidth, maxHeight);
    }
    template <class S, class T> requires IsPlaced<S> && IsPlaced<T>
    static bool SquareRange(const S& self, const T& target, float maxWidth, float minHeight, float maxHeight) {
        return SquareRange(PoseOf(self), target.position(), maxWidth, minHeight, maxHeight);
    }
    template <class S, class T> requires IsPlaced<S> && IsPlaced<T>
    static bool TriangleRange(const S& self, const T& target, float maxDistance, float maxAngle) {
        return TriangleRange(PoseOf(self), target.position(), maxDistance, maxAngle);
    }
};
