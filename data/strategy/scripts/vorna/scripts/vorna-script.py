# The computer player's script: a small AI that keeps its factories busy,
# sends idle fighting units toward the nearest enemy and lets every other
# mobile unit gather at its base.
import VnScript

player = -1
ticks = 0
# Think every few advance calls only; the game calls advance very often.
THINK_EVERY = 10
CELL = 48


def init(playerId):
    global player, ticks
    player = playerId
    ticks = 0


def distance2(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2


def enemyUnits():
    units = []
    for other in VnScript.allPlayers():
        if other != player and VnScript.areEnemies(player, other):
            units.extend(VnScript.allPlayerUnits(other))
    return units


def produce(factory):
    types = VnScript.productionTypes(factory)
    if types:
        VnScript.produceUnit(player, factory, types[0])


def attackNearest(unit, enemies):
    here = VnScript.unitPosition(unit)
    best = None
    for enemy in enemies:
        there = VnScript.unitPosition(enemy)
        if best is None or distance2(here, there) < best[0]:
            best = (distance2(here, there), enemy)
    if best is not None:
        VnScript.attack(player, unit, best[1])


def advance():
    global ticks
    ticks += 1
    if ticks % THINK_EVERY != 0:
        return
    units = VnScript.allPlayerUnits(player)
    if not units:
        return
    enemies = enemyUnits()
    base = VnScript.unitPosition(units[0])
    for unit in units:
        if VnScript.canUnitProduce(unit):
            produce(unit)
        elif VnScript.isUnitMobile(unit):
            if VnScript.canUnitShoot(unit) and enemies:
                attackNearest(unit, enemies)
            elif base != (-1, -1):
                VnScript.moveUnit(player, unit, base[0] + CELL, base[1] + CELL)
