# The local player's script. It gives no orders of its own: it offers
# helpers for the script line of the chat, e.g.
#   import localplayer-script as l   (through __import__)
# and keeps the camera on the player's first unit when asked to.
import VnScript

player = -1
follow = False


def init(playerId):
    global player
    player = playerId


def followFirstUnit(on=True):
    global follow
    follow = on


def showUnit(unit, ticks=20):
    x, y = VnScript.unitPosition(unit)
    if (x, y) == (-1, -1):
        return
    pos = VnScript.cameraPos()
    VnScript.moveCamera(float(x), float(-y), pos[2])
    VnScript.commitCameraChanges(ticks)


def advance():
    if not follow:
        return
    units = VnScript.allPlayerUnits(player)
    if units:
        showUnit(units[0])
