#!/usr/bin/env python3
"""Writes the base scenes "BaseMap1".."BaseMap8" and the base screens' templates under assets/ (standard library
only): each base a distinct layout of houses with their unfinished and finished forms, markers, price points,
camera points and construction pieces; the tab bar, base tab, unlock panel, reward widget and chest pop-up laid
out at the 1080 x 1920 reference; the price tag, coin-free reward item and building effects. Each base stands
in the world tools/make_scenery.py writes for its theme (ground, hills, props).

    python3 tools/make_base_scenes.py --scenes [--check]   the base scenes only (--check: write nothing, exit 1
                                                           when a committed scene differs)"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


# --scenes writes the base scenes only (the screens' templates were finished by hand since: running the whole
# tool would undo that); --check writes nothing and fails when a committed file differs.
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


# ---------------- UI helpers ----------------

def rect(size, pos=(0, 0), anchor=None, pivot=None):
    r = {"type": "RectTransform", "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if anchor:
        r["anchorMin"], r["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot:
        r["pivot"] = list(pivot)
    return r


FULL = ((0, 0), (1, 1))


def ui(name, size, pos=(0, 0), comps=(), children=(), active=True, anchor=None, pivot=None):
    o = {"name": name, "components": [rect(size, pos, anchor, pivot)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(sprite, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": raycast}
    if color:
        c["color"] = list(color)
    if sliced:
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(s, size=40, color=(1, 1, 1, 1), align="MiddleCenter", bold=True):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": list(color),
            "raycastTarget": False, "fontStyle": "Bold" if bold else "Normal"}


def outline(dist=2, color=(0.08, 0.08, 0.12, 1)):
    return {"type": "M_Outline", "effectColor": list(color), "effectDistance": [dist, dist]}


def label(name, s, size, pos, font=40, color=(1, 1, 1, 1), align="MiddleCenter", active=True):
    return ui(name, size, pos, [text(s, font, color, align), outline()], active=active)


def button(component, method, target="."):
    return {"type": "Button", "onClick": [{"target": target, "component": component, "method": method}]}


def bar(name, size, pos, fill=1.0, color=None):
    """A bar: back and a horizontal fill child."""
    return ui(name, size, pos, [image("UI/menu/bar_back", sliced=True)], [
        ui("Fill", (0, 0), (0, 0), [image("UI/menu/bar_fill", color, imageType="Filled", fillMethod="Horizontal",
                                          fillOrigin=0, fillAmount=fill)], anchor=FULL)])


def strip_bar(name, width, height):
    """A house bar: child 0 the back, child 1 the fill."""
    return ui(name, (width, height), (0, 0), [], [
        ui("Back", (width, height), (0, 0), [image("UI/menu/bar_back", sliced=True)]),
        ui("Fill", (width, height), (0, 0), [image("UI/menu/bar_fill", (0.35, 0.85, 0.35, 1), imageType="Filled",
                                                   fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])],
              active=False)


def sub_canvas(order):
    return [{"type": "Canvas", "sortingOrder": order},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
             "matchWidthOrHeight": 0}]


def screen(name, comps, children, active=False, order=6):
    o = {"name": name, "components": [rect((0, 0), anchor=FULL)] + sub_canvas(order) + list(comps),
         "children": children}
    if not active:
        o["active"] = False
    return o


POP = {"type": "CommonUIPopOutAnime", "ActionType": "None",
       "anime_curve": [[0, 0, 0, 2.6], [0.7, 1.06, 0, 0], [1, 1, 0, 0]]}


# ---------------- templates ----------------

def tab_bar():
    def tab(name, title, x, method, extra=()):
        sel = ui("Sel", (320, 150), (0, 0), [image("UI/menu/button_orange", sliced=True)],
                 [label("Title", title, (300, 60), (0, 0), 44)])
        unsel = ui("Unsel", (300, 130), (0, 0), [image("UI/menu/button_grey", sliced=True)],
                   [label("Title", title, (280, 60), (0, 0), 38, (0.9, 0.9, 0.9, 1))])
        return ui(name, (320, 150), (x, 0), [image("UI/menu/dim", (1, 1, 1, 0.01), raycast=True),
                                             button("LabelUICtr", method)],
                  [sel, unsel] + list(extra))
    badges = [ui("ImgNew", (90, 60), (120, 60), [image("UI/menu/button_green", sliced=True)],
                 [label("T", "NEW", (90, 50), (0, 0), 30)], active=False),
              ui("ImgLvlTip", (60, 60), (-120, 60), [image("UI/menu/star")], active=False)]
    bar_ = ui("Bar", (1080, 170), (0, 0), [image("UI/menu/panel", (0.2, 0.22, 0.3, 0.95), sliced=True)], [
        tab("BtnWeapon", "WEAPON", -350, "ClickWeapon", badges),
        tab("BtnCombat", "COMBAT", 0, "ClickCombat"),
        tab("BtnBase", "BASE", 350, "ClickBase")])
    comps = [{"type": "LabelUICtr",
              "ImgWeaponL": "Bar/BtnWeapon/Sel", "ImgWeaponW": "Bar/BtnWeapon/Unsel",
              "ImgCombatL": "Bar/BtnCombat/Sel", "ImgCombatW": "Bar/BtnCombat/Unsel",
              "ImaBaseL": "Bar/BtnBase/Sel", "ImaBaseW": "Bar/BtnBase/Unsel",
              "ImgNew": "Bar/BtnWeapon/ImgNew", "ImgLvlTip": "Bar/BtnWeapon/ImgLvlTip"}]
    o = {"name": "LabelUI", "components": [rect((1080, 170), (0, 85), ((0.5, 0), (0.5, 0)))] + sub_canvas(8) + comps,
         "children": [bar_]}
    write("UI/LabelUI", o)


def base_tab():
    top = ui("Top", (1040, 220), (0, 830), [image("UI/menu/panel", sliced=True)], [
        label("BaseName", "Base 1", (400, 70), (-300, 55), 52),
        ui("Currency", (64, 64), (150, 55), [image("UI/menu/currency")]),
        label("CurrencyTxt", "0", (260, 70), (320, 55), 48, align="MiddleLeft"),
        bar("imglight", (600, 34), (120, -10)),
        ui("ProList", (152, 30), (120, -65), [{"type": "HorizontalLayoutGroup", "spacing": 4}]),
        ui("ImgCannon", (170, 128), (-380, -40), [image("UI/weapon/Weapon_Mortar_002", preserveAspect=True)])])
    btn = ui("btnBuild", (380, 190), (0, -560), [
        image("UI/menu/button_green", sliced=True, raycast=True),
        {"type": "AudioSource", "playOnAwake": False, "loop": True},
        {"type": "BuildBtnCtr", "buildViewUI": "."}],
        [label("Title", "BUILD", (360, 90), (0, 10), 64), label("Hint", "hold", (360, 40), (0, -55), 30)])
    kids = [
        top,
        ui("AnyArea", (1080, 900), (0, 120), [image("UI/menu/dim", (1, 1, 1, 0.0), raycast=True),
                                              {"type": "BuildBtnCtrAny", "buildBtnCtr": "btnBuild"}]),
        ui("ImgBuild", (120, 120), (-280, -560), [image("UI/menu/gear")]),
        btn,
        label("imgTip", "Hold the button to build!", (800, 60), (0, -420), 40, (1, 0.95, 0.6, 1)),
        ui("GuideTip", (900, 130), (0, -300), [image("UI/menu/panel", sliced=True)],
           [ui("BuildGuideTxt", (860, 110), (0, 0), [text("", 40, (0.1, 0.1, 0.1, 1)),
                                                     {"type": "TypewriterEffect", "myText": "GuideTip/BuildGuideTxt"}])], active=False),
        ui("HandGuide", (140, 140), (120, -650), [image("UI/hand")], active=False),
        strip_bar("BasePro", 47, 30)]
    comps = [POP, {"type": "BuildViewUI",
                   "CurrencyTxt": "Top/CurrencyTxt", "BaseName": "Top/BaseName",
                   "BuildGuideTxt": "GuideTip/BuildGuideTxt", "ImgCannon": "Top/ImgCannon",
                   "ProList": "Top/ProList", "BasePro": "BasePro", "imglight": "Top/imglight/Fill",
                   "btnBuild": "btnBuild", "imgTip": "imgTip", "HandGuide": "HandGuide", "GuideTip": "GuideTip",
                   "ImgBuild": "ImgBuild",
                   "m1": {"color": [1, 0.78, 0.15]}, "m2": {"color": [0.62, 0.62, 0.66]}}]
    write("UI/BaseBuild", screen("Build", comps, kids))


def reward_widget():
    kids = [ui("Panel", (760, 190), (0, 0), [image("UI/menu/panel", (1, 1, 1, 0.9), sliced=True)]),
            label("BaseName", "Base 1", (300, 60), (60, 50), 44),
            ui("ImgCannon", (200, 150), (-260, 0), [image("UI/weapon/Weapon_Mortar_002", preserveAspect=True)]),
            ui("ProList", (460, 24), (110, -30), [{"type": "HorizontalLayoutGroup", "spacing": 4}]),
            strip_bar("BasePro", 100, 20),
            label("Hint", "Finish the base to unlock", (460, 40), (110, -70), 26, (0.92, 0.92, 0.95, 1))]
    o = {"name": "UnlockPro", "components": [rect((760, 190), (0, 470))] + sub_canvas(7) +
         [{"type": "RewardUnlockCtr", "BaseName": "BaseName", "ImgCannon": "ImgCannon", "ProList": "ProList",
           "BasePro": "BasePro"}], "children": kids}
    write("UI/UnlockPro", o)


def unlock_panel():
    def row(name, title, y, bar_name, img, up, uped):
        return ui(name, (640, 80), (0, y), [], [
            label("Title", title, (200, 60), (-220, 0), 36, align="MiddleLeft"),
            ui(img, (48, 48), (-100, 0), [image("UI/menu/star")]),
            bar(bar_name, (300, 30), (80, 0), 0),
            label(up, "", (120, 50), (270, 20), 28, (0.5, 1, 0.5, 1)),
            label(uped, "", (140, 50), (270, -10), 32)])
    bg = ui("Bg", (741, 716), (0, 0), [image("UI/menu/panel", sliced=True)], [
        label("Title", "UNLOCKED!", (700, 90), (0, 300), 64, (1, 0.85, 0.2, 1)),
        ui("imglight", (420, 320), (0, 87), [image("UI/menu/star", (1, 0.95, 0.6, 0.6))]),
        ui("ImgWeapon", (380, 285), (0, 100), [image("UI/weapon/Weapon_Mortar_002", preserveAspect=True)]),
        ui("ImgMoney", (200, 200), (0, 100), [image("UI/menu/coin")], active=False),
        label("nameText", "", (600, 70), (0, -60), 48),
        label("txtMoney", "", (600, 70), (0, -60), 52, (1, 0.85, 0.2, 1)),
        ui("imgTip", (600, 40), (0, 240), [image("UI/menu/bar_back", (1, 1, 1, 0.3), sliced=True)]),
        row("Power", "POWER", -130, "Bar1", "Img1", "txtUp_Damage", "txtUpEd_Damage"),
        row("Speed", "SPEED", -210, "Bar2", "Img2", "txtUp_Speed", "txtUpEd_Speed"),
        row("Ammo", "AMMO", -290, "Bar3", "Img3", "txtUp_Ammo", "txtUpEd_Ammo")])
    kids = [ui("Dim", (0, 0), (0, 0), [image("UI/menu/dim", (0, 0, 0, 0.6), raycast=True)], anchor=FULL), bg,
            ui("BtnReward", (420, 150), (0, -500), [image("UI/menu/button_green", sliced=True, raycast=True),
                                                     button("UnlockViewUI", "ClickContinue")],
               [label("Title", "CLAIM", (400, 80), (0, 0), 56)]),
            ui("BtnContinue", (420, 150), (0, -500), [image("UI/menu/button_blue", sliced=True, raycast=True),
                                                       button("UnlockViewUI", "ClickBack")],
               [label("Title", "CONTINUE", (400, 80), (0, 0), 52)], active=False)]
    comps = [{"type": "UnlockViewUI", "ImgWeapon": "Bg/ImgWeapon", "imglight": "Bg/imglight", "imgTip": "Bg/imgTip",
              "ImgMoney": "Bg/ImgMoney", "nameText": "Bg/nameText", "txtMoney": "Bg/txtMoney",
              "BtnContinue": "BtnContinue", "BtnReward": "BtnReward",
              "powerObj": "Bg/Power", "speedObj": "Bg/Speed", "ammoObj": "Bg/Ammo", "bgRect": "Bg",
              "damagePro": "Bg/Power/Bar1/Fill", "speedPro": "Bg/Speed/Bar2/Fill", "ammoPro": "Bg/Ammo/Bar3/Fill",
              "Img1": "Bg/Power/Img1", "Img2": "Bg/Speed/Img2", "Img3": "Bg/Ammo/Img3",
              "txtUp_Damage": "Bg/Power/txtUp_Damage", "txtUpEd_Damage": "Bg/Power/txtUpEd_Damage",
              "txtUp_Speed": "Bg/Speed/txtUp_Speed", "txtUpEd_Speed": "Bg/Speed/txtUpEd_Speed",
              "txtUp_Ammo": "Bg/Ammo/txtUp_Ammo", "txtUpEd_Ammo": "Bg/Ammo/txtUpEd_Ammo"}]
    write("UI/UnlockView", screen("Unlock", comps, kids, order=20))


def chest_popup():
    kids = [ui("Dim", (0, 0), (0, 0), [image("UI/menu/dim", (0, 0, 0, 0.6), raycast=True)], anchor=FULL),
            ui("Panel", (800, 600), (0, 0), [image("UI/menu/panel", sliced=True)], [
                label("Title", "CHEST", (700, 90), (0, 220), 64, (1, 0.85, 0.2, 1)),
                ui("Scroll", (720, 260), (0, 20), [{"type": "ScrollRect", "content": "Panel/Scroll/Content",
                                                    "horizontal": True, "vertical": False}], [
                    ui("Content", (720, 260), (0, 0), [{"type": "HorizontalLayoutGroup", "spacing": 20}])])]),
            ui("BtnGet", (420, 150), (0, -400), [image("UI/menu/button_green", sliced=True, raycast=True),
                                                  button("ChestViewUI", "ClickGetReward")],
               [label("Title", "COLLECT", (400, 80), (0, 0), 52)])]
    comps = [{"type": "ChestViewUI", "scrollRect": "Panel/Scroll", "m_Content": "Panel/Scroll/Content"}]
    write("UI/ChestView", screen("Chest", comps, kids, order=19))
    write("UI/RewardItem", ui("RewardItem", (200, 240), (0, 0), [], [
        ui("Back", (200, 240), (0, 0), [image("UI/menu/cell", sliced=True)]),
        ui("Icon", (150, 150), (0, 30), [image("UI/menu/coin", preserveAspect=True)]),
        label("Count", "x0", (200, 60), (0, -80), 40)]))


def price_tag():
    write("UI/ImgBuildPay", ui("ImgBuildPay", (220, 80), (0, 0), [
        {"type": "Animator", "defaultState": "Idle",
         "states": [{"name": "Idle", "length": 1, "loop": True}, {"name": "ImgBuildPayAni", "length": 0.18}]}], [
        ui("Pay", (220, 80), (0, 0), [image("UI/menu/panel", (1, 1, 1, 0.92), sliced=True)], [
            ui("Icon", (50, 50), (-70, 0), [image("UI/menu/currency")]),
            label("buildPay", "0", (150, 60), (30, 0), 42, (0.15, 0.12, 0.05, 1))])]))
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
    if "--scenes" not in sys.argv[1:]:
        tab_bar()
        base_tab()
        reward_widget()
        unlock_panel()
        chest_popup()
        price_tag()
    for b in range(8):
        scene(b)
    if "--scenes" not in sys.argv[1:]:
        platforms()
    if STALE:
        print("stale (run python3 tools/make_base_scenes.py --scenes): " + ", ".join(STALE))
        sys.exit(1)
