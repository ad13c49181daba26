/*
 * Moves the projectiles of players and enemies, tests them for hits and draws them, with most
 * per-type values taken from one table. Each step moves the shot, tests it against the enemies or
 * the racers depending on its owner, adds smoke and then takes the step off its remaining life.
 * That life is the shared signal: a hit or leaving the play area sets it to 0, and isExpired
 * reports it. A hit also records whether the target was on the ground, which decides the kind of
 * explosion. Drawing is split into shadow, ground, mixed and air layers, each of which skips the
 * types that are not its own.
 */
#include "shot.h"

#include "enemygrid.h"
#include "enemys.h"
#include "explosion.h"
#include "explosionlist.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "hitbox.h"
#include "imagecache.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "smokepufflist.h"
#include "worldsprite.h"

#include <cmath>
#include <iostream>

namespace {

// HIT_PATH tests the line flown during the step, so a fast shot cannot jump over a target.
// HIT_CIRCLE looks just at the new position, and HIT_SWEPT_BOX covers the sprite's whole travel.
enum HitTest { HIT_NONE, HIT_PATH, HIT_CIRCLE, HIT_SWEPT_BOX };
// Ground and air are told apart by ENEMY_FLYING for the enemy's type.
enum Targets { TARGET_ALL, TARGET_GROUND, TARGET_AIR };

struct ShotKind {
    int type;
    // Distance per second, while lifetime is in milliseconds, the unit of dT.
    float speed;
    int lifetime;
    int image;  // index into FN_SHOT_IMAGES
    int shadow; // index into FN_SHOT_IMAGES, -1 for none
    // The constructor just checks this for being negative; generateSmoke picks the puff kind from
    // the shot type, so a new smoking type may need a change there too.
    int smoke;  // smoke puff kind, -1 for none
    HitTest hitTest;
    // Read for HIT_CIRCLE alone.
    float radius;
    Targets targets;
};

// Rows are found by type, so their order is free. Speed and lifetime together limit the range: the
// laser could fly 600 * 2 = 1200 units, but the edge of the play area usually ends it sooner. For
// the two enemy types the last three columns have no effect, as collideEnemyShot has its own
// tests.
const ShotKind SHOT_KINDS[] = {
    {SHOT_NORMAL, 150, 5000, 0, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_NORMAL_HEAVY, 150, 5000, 1, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_DOUBLE, 150, 5000, 2, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_DOUBLE_HEAVY, 150, 5000, 3, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_TRIPLE, 150, 5000, 4, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_HF_NORMAL, 180, 6000, 5, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_HF_DOUBLE, 180, 6000, 6, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_HF_TRIPLE, 180, 6000, 7, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_HF_QUADRUPLE, 180, 6000, 8, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_HF_QUINTUPLE, 180, 6000, 9, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_DUMBFIRE, 100, 6000, 10, -1, 0, HIT_CIRCLE, 15, TARGET_ALL},
    {SHOT_DUMBFIRE_DOUBLE, 100, 6000, 11, -1, 0, HIT_CIRCLE, 15, TARGET_ALL},
    {SHOT_KICK_ASS_ROCKET, 80, 7000, 12, 13, -1, HIT_CIRCLE, 15, TARGET_GROUND},
    {SHOT_HELLFIRE, 55, 6000, 14, 15, 1, HIT_CIRCLE, 5, TARGET_GROUND},
    {SHOT_MACHINE_GUN, 130, 5000, 16, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {SHOT_ENERGY_BEAM, 105, 5000, 17, -1, -1, HIT_SWEPT_BOX, 0, TARGET_AIR},
    {SHOT_HF_DUMBFIRE, 160, 6000, 18, -1, 0, HIT_CIRCLE, 15, TARGET_ALL},
    {SHOT_HF_DUMBFIRE_DOUBLE, 160, 6000, 19, -1, 0, HIT_CIRCLE, 15, TARGET_ALL},
    {SHOT_HF_KICK_ASS_ROCKET, 80, 7000, 20, 21, -1, HIT_CIRCLE, 15, TARGET_GROUND},
    {SHOT_HF_LASER, 600, 2000, 22, -1, -1, HIT_PATH, 0, TARGET_AIR},
    {ENEMY_SHOT_NORMAL, 130, 6000, 23, -1, -1, HIT_PATH, 0, TARGET_ALL},
    {ENEMY_SHOT_TANK_ROCKET, 70, 10000, 24, 25, 1, HIT_CIRCLE, 5, TARGET_ALL},
    {SPECIAL_SHOT_HEATSEEKER, 130, 10000, 26, -1, 0, HIT_CIRCLE, 5, TARGET_ALL},
    {SPECIAL_SHOT_NUKE, 180, 10000, 27, 28, -1, HIT_NONE, 0, TARGET_ALL},
};

// Returns null for a type without a row, which callers have to check.
const ShotKind* kindOf(int shotType)
{
    for (const ShotKind& k : SHOT_KINDS)
        if (k.type == shotType)
            return &k;
    return nullptr;
}

} // namespace

Shot::Shot(int newShotType, int playerNr, Vec2 position, float angle)
    : pos(position)
    , fromWhichPlayer(playerNr)
    , shotType(newShotType)
    , spriteShadow(nullptr)
    , hitGroundTarget(false)
    , timeToNextSmokePuff(100)
{
    caughtBySonicBeam[0] = caughtBySonicBeam[1] = false;
    const ShotKind* kind = kindOf(shotType);
    // An unknown type still gets a sprite, but no speed and no life, so it counts as expired from
    // the start.
    if (!kind) {
        vel = Vec2(0, 0);
        timeToLive = 0;
        sprite = imageCache.loadSurface(FN_SHOT_IMAGES[0]);
        generatesSmoke = false;
        return;
    }
    vel = Vec2::fromPolar(kind->speed, angle);
    timeToLive = kind->lifetime;
    sprite = imageCache.loadSurface(FN_SHOT_IMAGES[kind->image], shotType == SHOT_ENERGY_BEAM);
    // Other kinds keep the null pointer, so drawShadow must name just types whose row has a shadow
    // image.
    if (kind->shadow >= 0)
        spriteShadow = imageCache.loadSurface(FN_SHOT_IMAGES[kind->shadow], true);
    generatesSmoke = kind->smoke >= 0;
}

// The sprites come from imageCache and are not released here.
Shot::~Shot() = default;

// Life is reduced last, so the movement code sees the time left before this step. After a hit the
// 0 simply goes negative, which still counts as expired.
void Shot::moveAndCollide(int dT, const EnemyGrid* grid)
{
    if (fromWhichPlayer == ENEMY_SHOT_OWNER)
        moveAndCollideEnemyShot(dT);
    else
        moveAndCollidePlayerShot(dT, grid);
    generateSmoke(dT);
    timeToLive -= dT;
}

void Shot::moveAndCollidePlayerShot(int dT, const EnemyGrid* grid)
{
    // Kept from before the move, because the path and box tests need both ends of the step.
    const Vec2 posOld = pos;
    movePlayerShot(dT);
    // Checked after the move, which may have expired the shot at the border: such a shot neither
    // hits nor explodes.
    if (!isExpired() && collidePlayerShot(posOld, grid))
        explode();
}

void Shot::moveAndCollideEnemyShot(int dT)
{
    const Vec2 posOld = pos;
    moveEnemyShot(dT);
    if (!isExpired() && collideEnemyShot(posOld))
        explode();
}

// Leaves a margin of 50 around a 640 by 480 field, so a shot is well out of sight before it
// expires.
void Shot::keepInPlayArea()
{
    if (!Rectangle(Vec2(-50, -50), Vec2(690, 530)).contains(pos))
        timeToLive = 0;
}

void Shot::movePlayerShot(int dT)
{
    // Milliseconds to seconds: with dT 20 a shot of speed 150 moves 3 units.
    const float s = float(dT) / 1000.0f;
    switch (shotType) {
    case SHOT_HELLFIRE:
        pos += vel * s;
        // The rocket first drifts off at its firing angle, then flies straight up the screen at
        // 110. With steps of 20 ms the seventh call sees 5880 and sets the new velocity, which
        // moves the shot from the eighth on.
        if (timeToLive <= 5899)
            vel = Vec2(0, -110);
        break;
    case SPECIAL_SHOT_HEATSEEKER: {
        pos += vel * s;
        // Flies straight for about the first 200 of its 10000 ms before it begins to seek.
        if (timeToLive > 9799)
            break;
        // Also the mark for "no target". The strict comparison below keeps the first of two
        // equally near enemies.
        float bestDist = 10000;
        unsigned int chosen = 0;
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i) {
            const Vec2 d = enemys->getEnemy(i)->getPos() - pos;
            if (std::fabs(wrapAngle(vel.direction() - d.direction())) < 180 && d.length() < bestDist) {
                bestDist = d.length();
                chosen = i;
            }
        }
        // Comparing floats exactly works here, since the value is either untouched or was replaced
        // by a smaller one.
        if (bestDist == 10000)
            break;
        const float turn = wrapAngle((enemys->getEnemy(chosen)->getPos() - pos).direction() - vel.direction());
        // Turns at most 80 degrees per second: a 25 ms step allows 2. If the target is 1.5 degrees
        // off, the shot turns by exactly that and does not swing past it.
        const float maxTurn = float(80 * dT) / 1000.0f;
        if (maxTurn > std::fabs(turn))
            vel.rotate(turn);
        else
            vel.rotate(turn < 0 ? -maxTurn : maxTurn);
        break;
    }
    case SPECIAL_SHOT_NUKE: {
        const Vec2 step = vel * s;
        pos += step;
        // Compares with the length of a step because the shot will rarely land exactly on the
        // centre. At speed 180 and 20 ms, being within 3.6 units is enough.
        if (step.length() >= pos.distanceTo(Vec2(320, 240)))
            nukeIsInPlace = true;
        break;
    }
    default:
        // Covers the remaining player types by number. A type outside these ranges does not move,
        // and just its lifetime ends it.
        if ((shotType >= 0 && shotType <= 9) || (shotType >= 100 && shotType <= 109)) {
            pos += vel * s;
        } else {
            std::cout << "movePlayerShot: unexpected shotType: " << shotType << std::endl;
            return;
        }
        break;
    }
    keepInPlayArea();
}

void Shot::moveEnemyShot(int dT)
{
    const float s = float(dT) / 1000.0f;
    switch (shotType) {
    case ENEMY_SHOT_NORMAL:
        for (unsigned int i = 0; i < racers->getNrRacers(); ++i) {
            Racer* r = racers->getRacer(i);
            if (r->getShipType() != HEAVY_FIGHTER)
                continue;
            // Points from the racer to the shot, so adding speed along it pushes the shot away.
            // The pushes grow with dT, and those of several racers add up.
            const Vec2 d = pos - r->getPos();
            if (d.length() < float(HEAVY_FIGHTER_DEFLECTOR_ACTIVATION_DIST))
                vel += Vec2::fromPolar(float(HEAVY_FIGHTER_DEFLECTOR_POWER * dT) / 1000.0f, d.direction());
            if (r->isDeflectorActive() && d.length() < float(ITEM_DEFLECTOR_ACTIVATION_DIST))
                vel += Vec2::fromPolar(float(ITEM_DEFLECTOR_POWER * dT) / 1000.0f, d.direction());
        }
        pos += vel * s;
        break;
    case ENEMY_SHOT_TANK_ROCKET:
        // The flags are set from outside through setCaughtBySonicBeam. Each one gives a single
        // push and is then cleared; while the racer is out of range it stays set and waits.
        for (unsigned int place = 0; place < 2; ++place) {
            if (!caughtBySonicBeam[place])
                continue;
            // Drops the flag of a place that has no racer, before getRacer is asked for it.
            if (place >= racers->getNrRacers()) {
                caughtBySonicBeam[place] = false;
                continue;
            }
            const Vec2 d = pos - racers->getRacer(place)->getPos();
            if (d.length() < float(SONIC_ACTIVATION_DIST)) {
                vel += Vec2::fromPolar(float(SONIC_POWER * dT) / 1000.0f, d.direction());
                caughtBySonicBeam[place] = false;
            }
        }
        pos += vel * s;
        break;
    default:
        std::cout << "moveEnemyShot: unexpected shotType: " << shotType << std::endl;
        return;
    }
    keepInPlayArea();
}

// Returns true after the first enemy hit, with the damage already done and the shot expired, so
// one shot harms one enemy at most.
bool Shot::collidePlayerShot(Vec2 posOld, const EnemyGrid* grid)
{
    const ShotKind* kind = kindOf(shotType);
    if (!kind || shotType == ENEMY_SHOT_NORMAL || shotType == ENEMY_SHOT_TANK_ROCKET) {
        std::cout << "collidePlayerShot: unexpected shotType: " << shotType << std::endl;
        return false;
    }
    if (kind->hitTest == HIT_NONE)
        return false;
    // The swept box of an energy beam: from where it was to where it is.
    HitBox swept;
    if (kind->hitTest == HIT_SWEPT_BOX) {
        const int w = sprite->w, h = sprite->h;
        // Meant for flight up the screen, where the new y is the smaller. A sprite 10 high going
        // from y 200 to 190 gives a top of 185 and a height of 20, down to 205, the sprite's lower
        // edge at its old place.
        swept = HitBox(nearest(posOld.getX()) - w / 2, nearest(pos.getY()) - h / 2, w,
                       nearest(posOld.getY() - pos.getY()) + h);
    }
    // More than a test: on a hit it deals the damage, ends the shot and notes the target's kind.
    // The search must therefore stop at the first true.
    auto hits = [&](unsigned int i) {
        Enemy* e = enemys->getEnemy(i);
        const bool flying = ENEMY_FLYING[e->getType()];
        if ((kind->targets == TARGET_GROUND && flying) || (kind->targets == TARGET_AIR && !flying))
            return false;
        bool hit = false;
        switch (kind->hitTest) {
        case HIT_PATH:
            hit = e->collidesWith(posOld, pos);
            break;
        case HIT_CIRCLE:
            hit = e->collidesWith(Circle(pos, kind->radius));
            break;
        case HIT_SWEPT_BOX:
            hit = e->collidesWith(&swept);
            break;
        case HIT_NONE:
            break;
        }
        if (!hit)
            return false;
        e->doDamage(shotType, fromWhichPlayer);
        timeToLive = 0;
        // A shot limited to one kind of target already knows the answer; for the others the enemy
        // struck decides.
        if (kind->targets == TARGET_GROUND)
            hitGroundTarget = true;
        else if (kind->targets == TARGET_AIR)
            hitGroundTarget = false;
        else
            hitGroundTarget = !flying;
        return true;
    };
    // The grid hands out enemy indices, which mean something only for the list it was made from.
    if (!grid || !grid->indexes(*enemys)) {
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i)
            if (hits(i))
                return true;
        return false;
    }
    // What each test refuses without looking closer: the way's bounds, the
    // circle's reach or the swept box, each with the test's slack.
    switch (kind->hitTest) {
    // Minimum and maximum are needed as a shot may fly in any direction. The area must not be
    // smaller than what the exact test accepts, or hits would be lost.
    case HIT_PATH:
        return grid->firstHit(std::min(posOld.x, pos.x) - HIT_REJECT_SLACK, std::min(posOld.y, pos.y) - HIT_REJECT_SLACK,
                              std::max(posOld.x, pos.x) + HIT_REJECT_SLACK, std::max(posOld.y, pos.y) + HIT_REJECT_SLACK,
                              hits);
    case HIT_CIRCLE: {
        const float reach = kind->radius + HIT_REJECT_SLACK;
        return grid->firstHit(pos.x - reach, pos.y - reach, pos.x + reach, pos.y + reach, hits);
    }
    // Just the swept box gets here, because HIT_NONE returned early.
    default:
        return grid->firstHit(float(swept.getLeft()), float(swept.getTop()), float(swept.getRight()),
                              float(swept.getBottom()), hits);
    }
}

bool Shot::collideEnemyShot(Vec2 posOld)
{
    if (shotType != ENEMY_SHOT_NORMAL && shotType != ENEMY_SHOT_TANK_ROCKET) {
        std::cout << "collideEnemyShot: unexpected shotType: " << shotType << std::endl;
        return false;
    }
    for (unsigned int i = 0; i < racers->getNrRacers(); ++i) {
        Racer* r = racers->getRacer(i);
        // The normal shot is tested along its path, the rocket as a circle of radius 5 at its new
        // position. The first racer hit in list order takes the damage.
        const bool hit = shotType == ENEMY_SHOT_NORMAL ? r->collidesWith(posOld, pos) : r->collidesWith(Circle(pos, 5));
        if (!hit)
            continue;
        r->doDamage(shotType);
        timeToLive = 0;
        hitGroundTarget = false;
        return true;
    }
    return false;
}

void Shot::explode()
{
    Explosion* e;
    // The explosion drifts on with part of the shot's speed. The laser's share is smaller because
    // it is so fast: 600 / 30 = 20, against 150 / 10 = 15 for a normal shot.
    if (hitGroundTarget)
        e = new Explosion(FN_EXPLOSION_NORMAL, pos, vel / 10, EXPLOSION_NORMAL_GROUND);
    else if (shotType == SHOT_HF_LASER)
        e = new Explosion(FN_EXPLOSION_NORMAL, pos, vel / 30, EXPLOSION_NORMAL_AIR);
    else
        e = new Explosion(FN_EXPLOSION_NORMAL, pos, vel / 10, EXPLOSION_NORMAL_AIR);
    explosions->addExplosion(e);
}

// Adds at most one puff per call. The overshoot is carried over: with steps of 40 ms the timer
// runs 60, 20, -20, then restarts at 80 and not 100, which keeps the average at one puff per 100
// ms.
void Shot::generateSmoke(int dT)
{
    if (!generatesSmoke)
        return;
    timeToNextSmokePuff -= dT;
    if (timeToNextSmokePuff >= 0)
        return;
    // Half a sprite height against the flight direction, so the puff appears at the rear end and
    // not at the centre.
    Vec2 tail = -vel;
    tail.scaleTo(float(sprite->h / 2));
    const int kind = shotType == SHOT_HELLFIRE || shotType == ENEMY_SHOT_TANK_ROCKET ? 1 : 0;
    smokePuffs->addSmokePuff(pos + tail, vel * 0.3f, kind);
    timeToNextSmokePuff += 100;
}

int Shot::getDirectionFrame() const
{
    // Adding 202.5 centres each 45 degree sector on its direction: 180 (left) gives 382, less 360
    // is 22, frame 0; 270 (up) gives about 112, frame 2.
    return (nearest(vel.direction() + 202.5f) % 360) / 45;
}

void Shot::drawCentred(SDL_Surface* image, SDL_Surface* screen, int dx, int dy)
{
    blitWhole(image, screen, nearest(pos.getX()) - image->w / 2 + dx, nearest(pos.getY()) - image->h / 2 + dy);
}

void Shot::drawDirectionFrame(SDL_Surface* sheet, SDL_Surface* screen, int dx, int dy)
{
    const int frame = getDirectionFrame();
    // The sheet holds eight frames side by side, so a sixteenth of its width is half a frame. At
    // 128 wide, frame 3 starts at 48 and is drawn 8 left of the position.
    const int fw = sheet->w / 8;
    blitFrame(sheet, frame * sheet->w / 8, 0, fw, sheet->h, screen, nearest(pos.getX()) - sheet->w / 16 + dx,
              nearest(pos.getY()) - sheet->h / 2 + dy);
}

void Shot::drawShadow(SDL_Surface* screen)
{
    switch (shotType) {
    case SHOT_KICK_ASS_ROCKET:
    case SHOT_HELLFIRE:
    case SHOT_HF_KICK_ASS_ROCKET:
    case SPECIAL_SHOT_NUKE:
        // Shadows fall to the lower left of the shot.
        drawCentred(spriteShadow, screen, -7, 7);
        break;
    case ENEMY_SHOT_TANK_ROCKET:
        drawDirectionFrame(spriteShadow, screen, -10, 10);
        break;
    default:
        break;
    }
}

// Each shot type in the table belongs to exactly one of the three sprite layers, here and in the
// two methods below. A new type has to be added to one of them to be seen.
void Shot::drawGroundShot(SDL_Surface* screen)
{
    if (shotType == SHOT_KICK_ASS_ROCKET || shotType == SHOT_HELLFIRE || shotType == SHOT_HF_KICK_ASS_ROCKET)
        drawCentred(sprite, screen);
}

void Shot::drawGroundAirShot(SDL_Surface* screen)
{
    switch (shotType) {
    case SHOT_MACHINE_GUN:
    case SHOT_HF_LASER:
        drawCentred(sprite, screen);
        break;
    case SHOT_ENERGY_BEAM:
        // Two blits on the same spot make translucent parts of the beam come out denser.
        drawCentred(sprite, screen);
        drawCentred(sprite, screen);
        break;
    case SHOT_DUMBFIRE:
    case SHOT_DUMBFIRE_DOUBLE:
    case SHOT_HF_DUMBFIRE:
    case SHOT_HF_DUMBFIRE_DOUBLE:
    case SPECIAL_SHOT_HEATSEEKER:
        // These sheets hold 8x8 frames whatever their width.
        blitFrame(sprite, 8 * getDirectionFrame(), 0, 8, 8, screen, nearest(pos.getX()) - sprite->w / 16,
                  nearest(pos.getY()) - sprite->h / 2);
        break;
    case ENEMY_SHOT_TANK_ROCKET:
        drawDirectionFrame(sprite, screen);
        break;
    default:
        break;
    }
}

void Shot::drawAirShot(SDL_Surface* screen)
{
    // The numbers 0 to 9 are the plain gun shots, from SHOT_NORMAL to SHOT_HF_QUINTUPLE.
    if ((shotType >= 0 && shotType <= 9) || shotType == ENEMY_SHOT_NORMAL || shotType == SPECIAL_SHOT_NUKE)
        drawCentred(sprite, screen);
}
