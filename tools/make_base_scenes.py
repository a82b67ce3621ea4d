#!/usr/bin/env python3
"""Writes the base scenes "BaseMap1".."BaseMap8", the weapon platforms and the building effects under assets/
(standard library only): each base a distinct layout of houses with their unfinished and finished forms,
markers, price points, camera points and construction pieces, standing in the world tools/make_scenery.py writes
for its theme (ground, hills, props). The base screens' templates (assets/UI/) are data kept by hand, as every
other screen's.

    python3 tools/make_base_scenes.py [--check]   (--check: write nothing, exit 1 when a committed file differs)"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


CHECK = "--check" in sys.argv[1:]
STALE = []


def write(path, doc):
    full = os.path.join(ROOT, path + ".json")
    data = json.dumps(doc, indent=1) + "\n"
    if CHECK:
        try:
            with open(full) as f:
                if f.read() == data:
                    return
        except OSError:
            pass
        STALE.append(path)
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(data)


# ---------------- building effects ----------------

def build_effects():
    write("Prefabs/Tx/build_02_TX", {"name": "build_02_TX", "components": [
        {"type": "EffectStyle", "kind": "Smoke", "size": 6, "duration": 1.5, "crater": False}]})
    write("Prefabs/Tx/build_OK_02_TX", {"name": "build_OK_02_TX", "components": [
        {"type": "EffectStyle", "kind": "Flash", "color": [1, 0.9, 0.3, 1], "size": 9, "duration": 1.2,
         "crater": False}]})


# ---------------- scenes ----------------

def cube(name, pos, scale, color, active=True):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": {"color": list(color)}}]}
    if not active:
        o["active"] = False
    return o


def camera_local(yaw, h):
    """The house's camera pose: a fixed world offset (back and up, facing +z, wide enough to show the
    neighbours), written in the house's own frame."""
    ox, oy, oz = 0.0, h + 50.0, -60.0
    t = math.radians(yaw)
    return [round(ox * math.cos(t) - oz * math.sin(t), 2), oy, round(ox * math.sin(t) + oz * math.cos(t), 2)]


def house(name, pos, yaw, w, h, wall, roof):
    """Child 0 the unfinished form (its first child's first child the marker group: four posts and a marker),
    child 1 the finished form, then the named points and pieces."""
    posts = [cube("Post%d" % i, (sx * w / 2, h / 2, sz * w / 2), (0.5, h, 0.5), (0.6, 0.6, 0.65))
             for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)])]
    marker = cube("Marker", (0, h + 3, 0), (1.2, 1.2, 1.2), (1, 0.3, 0.2), active=False)
    finished = [cube("Walls", (0, h / 2, 0), (w, h, w), wall), cube("Roof", (0, h + 0.6, 0), (w + 1, 1.2, w + 1), roof)]
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        {"name": "Unfinished", "children": [{"name": "Frame", "children": [
            {"name": "Markers", "children": posts + [marker]}]}]},
        {"name": "Finished", "active": False, "children": finished},
        {"name": "BuildPrice", "position": [0, h + 5, 0]},
        {"name": "CameraPos", "position": camera_local(yaw, h), "rotation": [42, round(-yaw, 1), 0]},
        {"name": "Construction", "active": False, "children": [dict(c) for c in finished]},
        cube("foundation", (0, 0.15, 0), (w + 2, 0.3, w + 2), (0.45, 0.42, 0.38))]}


# Each base's world (tools/make_scenery.py writes it): a ground texture, hills and props in its theme. "Grass" is
# the battlefield's own ground and hills.
THEMES = ["Grass", "Meadow", "Steppe", "Pinewood", "Desert", "Snow", "Autumn", "Stone"]
BASE_ROOT = (0, 0, 30)  # where "Base1" stands: the house spots and the props are round it
WEAPON_AT = (0, 0, -40)  # the weapon display's platform
HILLS_AT = (0, 0, 25)  # the hill ring round the base


def ground_object(theme):
    material = "Material/Scenery/Ground" + ("" if theme == "Grass" else theme)
    look = [{"type": "MeshFilter", "mesh": "Meshes/Scenery/Ground"},
            {"type": "MeshRenderer", "material": material, "castShadows": False}]
    return {"name": "Ground", "scale": [240, 1, 240], "position": [0, -0.5, 20], "components": look + [{"type": "BoxCollider"}]}


def world(i):
    """The hills round the base and its props ("Scenery": decoration only, no collider, no name with "Base")."""
    theme = THEMES[i]
    return [{"name": "Hills", "template": "Prefabs/Scenery/Hills" + ("" if theme == "Grass" else theme), "position": list(HILLS_AT)},
            {"name": "Scenery", "template": "Prefabs/Scenery/Outskirts%d" % (i + 1), "position": list(BASE_ROOT)}]


# Eight bases: house count (the price rows: 3, 4, 4, 4, 4, 5, 5, 5), layout, sizes and colours (the ground colour
# is the tone its theme's ground is painted round).
BASES = [
    ("line", 3, 6, 6, (0.36, 0.55, 0.25), (0.85, 0.78, 0.62), (0.65, 0.25, 0.2)),
    ("arc", 4, 6, 7, (0.45, 0.52, 0.3), (0.75, 0.72, 0.68), (0.25, 0.35, 0.6)),
    ("grid", 4, 7, 8, (0.62, 0.56, 0.4), (0.8, 0.7, 0.5), (0.5, 0.3, 0.15)),
    ("ring", 4, 8, 9, (0.35, 0.45, 0.35), (0.6, 0.62, 0.6), (0.2, 0.45, 0.3)),
    ("zigzag", 4, 8, 11, (0.7, 0.65, 0.5), (0.9, 0.86, 0.75), (0.6, 0.5, 0.2)),
    ("ring", 5, 8, 12, (0.8, 0.82, 0.85), (0.7, 0.75, 0.8), (0.3, 0.3, 0.35)),
    ("arc", 5, 9, 14, (0.5, 0.4, 0.3), (0.55, 0.5, 0.45), (0.7, 0.2, 0.15)),
    ("grid", 5, 10, 16, (0.3, 0.35, 0.42), (0.5, 0.55, 0.62), (0.85, 0.7, 0.2)),
]


def spots(layout, n):
    if layout == "line":
        return [(-22 + 22 * i, 10, 0) for i in range(n)]
    if layout == "arc":
        return [(30 * math.cos(math.radians(160 - 140 * i / (n - 1))), 5 + 20 * math.sin(math.radians(160 - 140 * i / (n - 1))),
                 (90 - (160 - 140 * i / (n - 1)))) for i in range(n)]
    if layout == "grid":
        return [(-16 + 32 * (i % 2) + (8 if i >= 4 else 0), 0 + 24 * (i // 2), 0) for i in range(n)]
    if layout == "ring":
        return [(24 * math.sin(2 * math.pi * i / n), 18 + 18 * math.cos(2 * math.pi * i / n), 180 * i / n) for i in range(n)]
    return [(-27 + 18 * i, 4 + (14 if i % 2 else 0), 0) for i in range(n)]  # zigzag


def scene(i):
    layout, n, w, h, _, wall, roof = BASES[i]
    houses = [house("house%d" % (k + 1), (round(x, 2), 0, round(z, 2)), round(yaw, 1), w, h, wall, roof)
              for k, (x, z, yaw) in enumerate(spots(layout, n))]
    canvas = {"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 0},
        {"type": "BuildManager"}], "children": [
        {"name": "Start", "template": "UI/StartView", "active": False, "children": [
            {"name": "BtnBuild", "components": [{"type": "RectTransform", "anchoredPosition": [380, 420]}]}]},
        {"name": "Build", "template": "UI/BaseBuild"},
        {"name": "Ship", "template": "UI/Ship", "active": False},
        {"name": "NewShip", "template": "UI/NewShip", "active": False},
        {"name": "UnlockPro", "template": "UI/UnlockPro"},
        {"name": "LabelUI", "template": "UI/LabelUI", "active": False, "_": "the manager shows it as the scene opens"},
        {"name": "Upgrade", "template": "UI/Upgrade", "active": False},
        {"name": "Unlock", "template": "UI/UnlockView"},
        {"name": "Chest", "template": "UI/ChestView"}]}
    doc = {"objects": [
        {"name": "GameManager", "components": [
            {"type": "AudioSource", "clip": "Sound/bgm", "loop": True, "playOnAwake": True, "volume": 0.5},
            {"type": "AudioManager"}, {"type": "AnimatorManager"}]},
        canvas,
        ground_object(THEMES[i]),
        {"name": "Base1", "position": list(BASE_ROOT), "children": houses}] + world(i) + [
        {"name": "WeaponPosition", "position": list(WEAPON_AT), "rotation": [0, 0, 0]},
        {"name": "CameraPoints", "children": [
            {"name": "InitCameraPos", "position": [0, 70 + 4 * i, -25], "rotation": [55, 0, 0]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 70, -25], "rotation": [55, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600,
             "backgroundColor": [0.55, 0.72, 0.9, 1]},
            {"type": "CameraControl", "InitCameraPos": "CameraPoints/InitCameraPos"}]},
        {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1}]}]}
    write("Scenes/BaseMap%d" % (i + 1), doc)


def platforms():
    """The weapon platforms keep their look; each gets the camera's start pose behind the weapon."""
    for k in range(1, 10):
        path = os.path.join(ROOT, "Prefabs", "Platform", "WeaponPosition%d.json" % k)
        with open(path) as f:
            doc = json.load(f)
        kids = [c for c in doc.get("children", []) if c.get("name") != "StartCameraPos"]
        kids.append({"name": "StartCameraPos", "position": [0, 9, -20], "rotation": [16, 0, 0]})
        doc["children"] = kids
        write("Prefabs/Platform/WeaponPosition%d" % k, doc)


if __name__ == "__main__":
    build_effects()
    for b in range(8):
        scene(b)
    platforms()
    if STALE:
        print("stale (run python3 tools/make_base_scenes.py): " + ", ".join(STALE))
        sys.exit(1)
