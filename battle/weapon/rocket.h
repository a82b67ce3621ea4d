// Every shell of the battle: sets up its arc, flies it frame by frame, judges contacts and explodes.
#pragma once

#include <string>

#include "battle/units/unit_types.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/resources.h"

class BaseUnit;

class Rocket : public pf::Component {
public:
    // A blast radius raised by a range level: range x (1 + add-on), cut to hundredths. The cut tolerates
    // the float error of the product, so 2 x 1.05 gives 2.1 and not 2.09.
    static float RangedRadius(float range, float addValue);

    pf::Vector3 targetPos;
    bool isMove = false;
    float MoveSpeed = 10;
    pf::Handle<pf::Transform> FollewGbj;
    float minDistance = 20;
    float DelayCameraFollew = 2;
    float DelayTime = 0;
    float DamageValue = 10;
    float Speed = 1;
    float hight = 16;
    float gravity = -9.8f;
    pf::Vector3 velocity;
    float TotalTime = 0;
    float SpeedV_Move = 0;
    float sometime = 0;
    float IntervalTime = 0.1f;
    float HightScale = 3.24f;
    pf::Handle<pf::Transform> RotateTransform;
    float RotateAddValue = -2;
    float RotateValue = 0;
    bool isCurve = true;
    CampType campType = CampType::Null;
    bool isBoom = true;
    const pf::AudioClip* boomClip = nullptr;
    const pf::Template* boomEffect = nullptr;
    const pf::Template* PrintEffrct = nullptr;
    pf::Vector3 m_position;
    pf::Vector3 FollewVector3;
    pf::Handle<pf::Transform> SelfTransform;
    float AffectRange = 10;
    bool IsStopMoveCamera = false;
    float MoveTimeV = 0;
    pf::Vector3 StartPosition;
    int setp = -1;
    pf::Vector3 date;
    bool IsOver = false;
    float distanceToTarget = 0;
    float HitAngle = 45;
    long TimeLimt = 0;
    pf::Handle<pf::Transform> m_Transform;
    float m_Radius = 1;
    float m_Theta = 0.1f;

    // The player's shell: level modifiers and boosts applied, then launched.
    void SetTarget(pf::Vector3 target, float damage, const pf::AudioClip* _audioClip, const pf::Template* BoomEffect,
                   float _AffectRange, float DamageRange);
    // A unit's shell: launched with the given radius, side, flight and explosion modes.
    void SetTarget(pf::Vector3 target, float damage, float _radius, CampType _campType,
                   const pf::AudioClip* _audioClip, const pf::Template* BoomEffect, bool _isCurve, bool _isBoom);
    void CreateRocketBoom(pf::Vector3 _targetPos, pf::GameObject* gameObject);
    void AddSpeedTx();
    void AddShanghai();
    // A trigger contact with the object of another collider.
    void OnContact(pf::GameObject* other);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(pf::Collider* other) override;

private:
    pf::Transform* Self();
    void Launch();
    void PlayBoomClip();
    void FaceAhead(float s);
};
