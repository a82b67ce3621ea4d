// Conversions between the engine's math types and Bullet's (same components; Bullet never assumes a
// handedness, so the engine's left-handed coordinates pass through unchanged).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/shape.h"

namespace pf {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.q), ToBt(p.p)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace pf
