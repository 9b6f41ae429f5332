"""The demo's scene data: a particle definition and its spark, a tile map and
its tileset, a robot armature (export, sprite-frame list and atlas) and a
nine-slice panel.
"""

import base64
import math
import os
import struct
import zlib

from font_assets import write_text
from make_assets import write_png

PLIST_HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n'


def plist_value(value):
    if isinstance(value, bool):
        return "<true/>" if value else "<false/>"
    if isinstance(value, int):
        return f"<integer>{value}</integer>"
    if isinstance(value, float):
        return f"<real>{value}</real>"
    if isinstance(value, dict):
        items = "".join(f"<key>{k}</key>{plist_value(v)}" for k, v in value.items())
        return f"<dict>{items}</dict>"
    return f"<string>{value}</string>"


def write_plist(path, dictionary):
    write_text(path, PLIST_HEAD + plist_value(dictionary) + "\n</plist>\n")


def spark(x, y, size=16):
    """A white dot fading to clear at its rim."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / c
    return (255, 255, 255, int(255 * max(0.0, 1 - d)))


def write_particles(out):
    """fountain.plist: a gravity emitter of blue and white sparks."""
    write_png(os.path.join(out, "spark.png"), 16, 16, spark)
    definition = {
        "maxParticles": 150, "duration": -1.0, "emitterType": 0,
        "angle": 90.0, "angleVariance": 20.0, "speed": 220.0, "speedVariance": 40.0,
        "gravityx": 0.0, "gravityy": -300.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "particleLifespan": 1.5, "particleLifespanVariance": 0.3,
        "startParticleSize": 24.0, "startParticleSizeVariance": 6.0,
        "finishParticleSize": 8.0, "finishParticleSizeVariance": 0.0,
        "startColorRed": 0.4, "startColorGreen": 0.7, "startColorBlue": 1.0, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "blendFuncSource": 770, "blendFuncDestination": 1,
        "textureFileName": "spark.png",
    }
    write_plist(os.path.join(out, "fountain.plist"), definition)


# The tileset: four 32 x 32 tiles in a row, gids 1 to 4.
TILE_COLOURS = [(40, 110, 200), (230, 210, 140), (70, 170, 70), (120, 120, 130)]
MAP_W, MAP_H, TILE = 24, 16, 32


def tileset(x, y):
    r, g, b = TILE_COLOURS[x // TILE]
    if x % TILE in (0, TILE - 1) or y in (0, TILE - 1):
        return (r // 2, g // 2, b // 2, 255)
    return (r, g, b, 255)


def map_gid(col, row):
    """Water round the edge, a sand ring, grass inside with a stone cross."""
    edge = min(col, row, MAP_W - 1 - col, MAP_H - 1 - row)
    if edge == 0:
        return 1
    if edge == 1:
        return 2
    if col == MAP_W // 2 or row == MAP_H // 2:
        return 4
    return 3


def write_tile_map(out):
    """island.tmx: 24 x 16 tiles of 32 pixels, zlib base64 layer data."""
    write_png(os.path.join(out, "tiles.png"), 4 * TILE, TILE, tileset)
    cells = b"".join(struct.pack("<I", map_gid(c, r)) for r in range(MAP_H) for c in range(MAP_W))
    data = base64.b64encode(zlib.compress(cells, 9)).decode("ascii")
    write_text(
        os.path.join(out, "island.tmx"),
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<map version="1.0" orientation="orthogonal" width="{MAP_W}" height="{MAP_H}" '
        f'tilewidth="{TILE}" tileheight="{TILE}">\n'
        f' <tileset firstgid="1" name="ground" tilewidth="{TILE}" tileheight="{TILE}">\n'
        f'  <image source="tiles.png" width="{4 * TILE}" height="{TILE}"/>\n'
        " </tileset>\n"
        f' <layer name="ground" width="{MAP_W}" height="{MAP_H}">\n'
        f'  <data encoding="base64" compression="zlib">{data}</data>\n'
        " </layer>\n"
        "</map>\n",
    )


# The robot's atlas: its body (40 x 60) at the top left, its arm (60 x 16)
# below it.
BODY = (0, 0, 40, 60)
ARM = (0, 64, 60, 16)


def robot_atlas(x, y):
    bx, by, bw, bh = BODY
    if bx <= x < bx + bw and by <= y < by + bh:
        eye = 8 <= x - bx <= 16 and 10 <= y - by <= 16
        return (255, 255, 255, 255) if eye else (150, 160, 180, 255)
    ax, ay, aw, ah = ARM
    if ax <= x < ax + aw and ay <= y < ay + ah:
        return (220, 60, 60, 255)
    return (0, 0, 0, 0)


def write_armature(out):
    """robot.png, robot.plist (sprite frames) and robot.xml (the export):
    a body and an arm that waves about its shoulder."""
    write_png(os.path.join(out, "robot.png"), 64, 96, robot_atlas)
    frames = {}
    for name, (x, y, w, h) in (("robot-body.png", BODY), ("robot-arm.png", ARM)):
        frames[name] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}", "offset": "{0,0}", "rotated": False,
            "sourceSize": f"{{{w},{h}}}",
        }
    write_plist(os.path.join(out, "robot.plist"),
                {"frames": frames, "metadata": {"format": 2, "textureFileName": "robot.png"}})
    # Frame y grows downwards in the export; the arm swings about its centre,
    # out from the body's right side.
    write_text(
        os.path.join(out, "robot.xml"),
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<skeleton name="robot" version="2.0">\n'
        " <armatures>\n"
        '  <armature name="robot">\n'
        '   <b name="body" z="0"><d name="robot-body.png"/></b>\n'
        '   <b name="arm" z="1"><d name="robot-arm.png"/></b>\n'
        "  </armature>\n"
        " </armatures>\n"
        " <animations>\n"
        '  <animation name="robot">\n'
        '   <mov name="wave" dr="30" to="0" drTW="30" lp="1" twE="0">\n'
        '    <b name="body" sc="1" dl="0"><f gx_x="0" gx_y="0" dr="30" dI="0" z="0"/></b>\n'
        '    <b name="arm" sc="1" dl="0">\n'
        '     <f gx_x="40" gx_y="-5" kX="-40" kY="-40" dr="15" dI="0" z="1" twE="0"/>\n'
        '     <f gx_x="40" gx_y="-5" kX="40" kY="40" dr="15" dI="0" z="1" twE="0"/>\n'
        "    </b>\n"
        "   </mov>\n"
        "  </animation>\n"
        " </animations>\n"
        '  <TextureAtlas name="robot" width="64" height="96">\n'
        '   <SubTexture name="robot-body.png" width="40" height="60" gx_pX="20" gx_pY="30"/>\n'
        '   <SubTexture name="robot-arm.png" width="60" height="16" gx_pX="30" gx_pY="8"/>\n'
        "  </TextureAtlas>\n"
        "</skeleton>\n",
    )


def panel(x, y, size=48):
    """A rounded panel: a light 3-pixel rim round a dark fill; the corners
    are 12-pixel quarter circles, so 16-pixel cap insets keep them whole."""
    r = 12
    cx = min(max(x, r), size - 1 - r)
    cy = min(max(y, r), size - 1 - r)
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return (0, 0, 0, 0)
    if d > r - 3 or x < 3 or y < 3 or x >= size - 3 or y >= size - 3:
        return (235, 235, 245, 255)
    return (60, 70, 110, 255)


def write_all(out):
    write_particles(out)
    write_tile_map(out)
    write_armature(out)
    write_png(os.path.join(out, "panel.png"), 48, 48, panel)
