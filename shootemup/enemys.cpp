/*
 * Runs hostile units from spawning to removal: generateEnemys() and bossTime() fill the list,
 * updateEnemys() moves the units and lets them fire, doDamage() wears them down and
 * deleteExpiredEnemys() frees them. A fallen enemy stays in the list until that last step, so the
 * tests for a beaten boss turn true after it and not at the final hit. Movement depends on the
 * global scrollingOn, which the parts of the first boss switch off on arrival. Shots, explosions,
 * wrecks, items and banners go to global lists, which must exist before a frame is run.
 */
#include "enemys.h"

#include "audiomixer.h"
#include "banner.h"
#include "bannerlist.h"
#include "explosion.h"
#include "explosionlist.h"
#include "formation.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "hitbox.h"
#include "imagecache.h"
#include "itemlist.h"
#include "options.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "shot.h"
#include "shotlist.h"
#include "worldsprite.h"
#include "wreck.h"
#include "wrecklist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

// ---- Enemy ----

Enemy::Enemy(Vec2 position, Vec2 velocity, EnemyType whichEnemyType, bool isInFormation, bool firedByFormation)
    : spriteShadow(nullptr)
    , pos(position)
    , vel(velocity)
    , relTargetPos(0, 0)
    , enemyType(whichEnemyType)
    , inFormation(isInFormation)
    , fireByFormation(firedByFormation)
    , boss2NeedsTarget(false)
    , boss2Target(0, 0)
{
    hitpoints = float(ENEMY_HITPOINTS[enemyType]);
    switch (enemyType) {
    case FIGHTER:
        spriteEnemy = levelImage(LVL_ENEMY_FIGHTER);
        spriteShadow = levelImage(LVL_ENEMY_FIGHTER_SHADOW, true);
        break;
    case BOMBER:
        spriteEnemy = levelImage(LVL_ENEMY_BOMBER);
        spriteShadow = levelImage(LVL_ENEMY_BOMBER_SHADOW, true);
        break;
    case TANK:
        spriteEnemy = levelImage(LVL_ENEMY_TANK);
        break;
    case BOSS_1_MAIN_GUN:
        spriteEnemy = levelImage(LVL_ENEMY_BOSS_1_MAIN_GUN);
        break;
    case BOSS_1_ROCKET_LAUNCHER:
        spriteEnemy = levelImage(LVL_ENEMY_BOSS_1_ROCKET_LAUNCHER);
        break;
    case BOSS_1_SHOT_BATTERY_RIGHT:
        spriteEnemy = levelImage(LVL_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT);
        break;
    case BOSS_1_SHOT_BATTERY_LEFT:
        spriteEnemy = levelImage(LVL_ENEMY_BOSS_1_SHOT_BATTERY_LEFT);
        break;
    case BOSS_2:
    default:
        spriteEnemy = imageCache.loadSurface(FN_ENEMY_BOSS_2);
        spriteShadow = imageCache.loadSurface(FN_ENEMY_BOSS_2_SHADOW, true);
        // With a target preset, the boss first heads for (320, 100) from wherever it was created;
        // random targets start once it gets there.
        boss2NeedsTarget = false;
        boss2Target = Vec2(320, 100);
        break;
    }
    const float w = float(spriteEnemy->w), h = float(spriteEnemy->h);
    // The box covers the middle 90 percent of the sprite, centred on pos: an image 100 wide at x
    // 320 gets a box from 275 with width 90.
    boundingBox = new HitBox(nearest(pos.getX() - 0.45f * w), nearest(pos.getY() - 0.45f * h), nearest(0.9f * w),
                             nearest(0.9f * h));
    // The first wait lies between 0 and the table value inclusive, so units created together need
    // not fire together. The + 1 also keeps the modulus from being zero when the table holds 0.
    nextShotPrimary = rand() % (ENEMY_RAND_WAIT_PRIMARY[enemyType] + 1);
    nextShotSecondary = rand() % (ENEMY_RAND_WAIT_SECONDARY[enemyType] + 1);
    sampleShotPrimary = mixer.loadSample(FN_SOUND_SHOT_PRIMARY, 10);
    sampleShotSecondary = mixer.loadSample(FN_SOUND_SHOT_SECONDARY, 10);
}

Enemy::~Enemy()
{
    delete boundingBox;
}

// Enemies flagged fireByFormation still move here, but their timers stand still; they fire when
// someone else calls firePrimary() or fireSecondary().
void Enemy::update(int dT)
{
    move(dT);
    if (!fireByFormation) {
        shootPrimary(dT);
        shootSecondary(dT);
    }
}

// Sets just the corner; the size stays as the constructor computed it. Whatever changes pos has to
// be followed by this call, or hits are tested against the old place.
void Enemy::updateBoundingBox()
{
    boundingBox->setLeft(nearest(pos.getX() - 0.45f * float(spriteEnemy->w)));
    boundingBox->setTop(nearest(pos.getY() - 0.45f * float(spriteEnemy->h)));
}

void Enemy::move(int dT)
{
    // dT is in milliseconds, so speeds are in pixels per second.
    const float s = float(dT) / 1000.0f;
    switch (enemyType) {
    case FIGHTER:
    case BOMBER:
        if (scrollingOn)
            pos += vel * s;
        else
            pos += (vel - SCROLL_SPEED) * s;
        // relTargetPos is the shift still to be made, not a place on the screen. The zero test
        // also keeps a vector without direction from being scaled.
        if (inFormation && relTargetPos != Vec2(0, 0)) {
            Vec2 step = relTargetPos;
            // The shift runs at 40 pixels per second: a frame of 50 ms gives a step of 2 pixels.
            // If less than that remains, the remainder becomes the step, so the enemy does not
            // overshoot and relTargetPos ends at zero.
            step.scaleTo(40 * s);
            if (step.length() > relTargetPos.length())
                step = relTargetPos;
            pos += step;
            relTargetPos -= step;
        }
        break;
    case TANK:
        // Tanks are placed with the scroll speed as their velocity, so they ride with the ground
        // and halt when it halts.
        if (scrollingOn)
            pos += vel * s;
        break;
    case BOSS_1_MAIN_GUN:
    case BOSS_1_ROCKET_LAUNCHER:
    case BOSS_1_SHOT_BATTERY_RIGHT:
    case BOSS_1_SHOT_BATTERY_LEFT:
        // These parts come in at SCROLL_SPEED, not at their own vel. The first one to reach y 110
        // clears the shared flag, which stops the others as well and keeps the group together.
        if (scrollingOn) {
            pos += Vec2(0, SCROLL_SPEED * s);
            updateBoundingBox();
            if (pos.getY() >= 110) {
                scrollingOn = false;
                pos.setY(110);
            }
        }
        return;
    case BOSS_2:
        if (boss2NeedsTarget) {
            const int w = spriteEnemy->w, h = spriteEnemy->h;
            // The target keeps the whole sprite between the side borders: a width of 200 gives x
            // from 100 to 539. The sprite has to be narrower than 640, or the modulus is not
            // positive. Vertically the target lies between h and h + 99.
            const int tx = rand() % (640 - w) + w / 2;
            const int ty = rand() % 100 + h;
            boss2Target = Vec2(float(tx), float(ty));
            boss2NeedsTarget = false;
        } else {
            // A fiftieth of the way per frame, whatever the frame time.
            pos += (boss2Target - pos) / 50;
        }
        // Each step covers a fraction of what is left, so the approach gets ever slower; within 15
        // pixels counts as arrived, and the next call draws a new target.
        if (pos.distanceTo(boss2Target) < 15)
            boss2NeedsTarget = true;
        break;
    default:
        std::cout << "enemys.cc::move(): unknown enemyType" << std::endl;
        return;
    }
    updateBoundingBox();
}

void Enemy::shootPrimary(int dT)
{
    // One call fires at most once, however long the frame was. The timer is set anew instead of
    // added to, so time beyond zero is dropped.
    nextShotPrimary -= dT;
    if (nextShotPrimary < 0) {
        firePrimary();
        nextShotPrimary = ENEMY_COOLDOWN_PRIMARY[enemyType] + rand() % (ENEMY_RAND_WAIT_PRIMARY[enemyType] + 1);
    }
}

void Enemy::shootSecondary(int dT)
{
    nextShotSecondary -= dT;
    if (nextShotSecondary < 0) {
        fireSecondary();
        nextShotSecondary = ENEMY_COOLDOWN_SECONDARY[enemyType] + rand() % (ENEMY_RAND_WAIT_SECONDARY[enemyType] + 1);
    }
}

// Leaves angle unset when it returns false, so callers must test the result before using it.
bool Enemy::aimAtRandomRacer(float& angle) const
{
    // Without fighters there is nobody to aim at.
    if (!racers || racers->getNrRacers() == 0)
        return false;
    Racer* target = racers->getRacer(unsigned(rand()) % racers->getNrRacers());
    angle = (target->getPos() - pos).direction();
    return true;
}

// Fires at once without looking at the timer, which is the business of shootPrimary(). Types that
// leave the switch by break share the primary sound.
void Enemy::firePrimary()
{
    const int h = spriteEnemy->h;
    auto fire = [this](const Vec2& from, float angle) {
        shots->addShot(new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, from, angle));
    };
    switch (enemyType) {
    case FIGHTER:
        fire(pos + Vec2(0, float(h / 2)), 90);
        break;
    case BOMBER:
        // Two shots start 7 pixels either side of the centre, with angles 10 degrees to each side
        // of the fighter's 90.
        fire(pos + Vec2(-7, float(h / 2)), 100);
        fire(pos + Vec2(7, float(h / 2)), 80);
        break;
    case TANK:
        // Gives whole angles from -180 to 179, a full circle without aiming.
        fire(pos, float(rand() % 360 - 180));
        break;
    case BOSS_1_MAIN_GUN:
        fire(pos, float(80 + rand() % 20));
        break;
    case BOSS_1_ROCKET_LAUNCHER: {
        float angle;
        // Without a target there is neither shot nor sound. The caller restarts the timer all the
        // same, so the next try comes after a full wait.
        if (!aimAtRandomRacer(angle))
            return;
        // This type's primary weapon is a rocket, so it plays the secondary sound and returns
        // before the primary one.
        shots->addShot(new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, pos, angle));
        mixer.playSample(sampleShotSecondary, 0);
        return;
    }
    case BOSS_1_SHOT_BATTERY_RIGHT:
    case BOSS_1_SHOT_BATTERY_LEFT:
        // Spreads the shots over whole angles from 30 to 149.
        fire(pos, float(30 + rand() % 120));
        break;
    case BOSS_2: {
        float angle;
        if (!aimAtRandomRacer(angle))
            return;
        fire(pos, angle);
        break;
    }
    }
    mixer.playSample(sampleShotPrimary, 0);
}

void Enemy::fireSecondary()
{
    float angle;
    switch (enemyType) {
    case TANK:
        if (!aimAtRandomRacer(angle))
            return;
        shots->addShot(new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, pos, angle));
        break;
    case BOSS_2:
        if (!aimAtRandomRacer(angle))
            return;
        // Two rockets leave 80 pixels left and right of the centre. Both use the angle measured
        // from the centre, so they fly parallel.
        shots->addShot(new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, pos + Vec2(80, 0), angle));
        shots->addShot(new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, pos - Vec2(80, 0), angle));
        break;
    // Types without a secondary weapon leave before the sound is played, although their secondary
    // timer keeps running.
    default:
        return;
    }
    mixer.playSample(sampleShotSecondary, 0);
}

// Takes hit points off and, on the hit that makes the enemy expire, hands out the consequences.
// The object is not deleted here, so callers can go on walking the list.
void Enemy::doDamage(int shotType, int fromWhichPlayer)
{
    // The state before the hit is kept because several shots can strike in one frame: an enemy
    // with 5 points hit twice for 10 pays out on the first hit and merely loses points on the
    // second.
    const bool wasExpired = isExpired();
    const int amount = enemyDamageOfShot(shotType);
    // A negative amount marks a shot type that is reported and does no damage.
    if (amount < 0)
        std::cout << "Enemy::doDamage: unexpected shotType: " << shotType << std::endl;
    else
        hitpoints -= float(amount);
    if (wasExpired || !isExpired())
        return;
    // Relies on the enum order: fighter, bomber and tank come first, boss parts after them.
    if (enemyType <= TANK) {
        // A negative player number, as doNukeDamage() passes, means that nobody is credited; the
        // upper check covers a number with no racer behind it.
        if (fromWhichPlayer >= 0 && racers && unsigned(fromWhichPlayer) < racers->getNrRacers())
            racers->getRacer(unsigned(fromWhichPlayer))->receivePoints(float(ENEMY_POINTS_FOR_DEST[enemyType]));
        explosions->addExplosion(new Explosion(FN_EXPLOSION_ENEMY, pos, vel, EXPLOSION_NORMAL_AIR));
        wrecks->addWreck(new Wreck(pos, ENEMY_WRECK_TYPE[enemyType]));
        // The table value is the N of a one in N chance: 5 drops an item in about a fifth of the
        // cases. It must not be 0, as it is the divisor.
        if (rand() % ENEMY_DIES_ITEM_APPEAR_CHANCE[enemyType] == 0)
            items->generateItemNow(pos, vel / 10);
    } else {
        const int w = spriteEnemy->w, h = spriteEnemy->h;
        // Boss parts go up in ten explosions scattered over the sprite. Dividing by 5 adds a drift
        // of -10 to 9.8 to the velocity on each axis. No points and no item are given on this
        // path.
        for (int i = 0; i < 10; ++i) {
            const int ox = rand() % w - w / 2;
            const int oy = rand() % h - h / 2;
            const int vx = rand() % 100 - 50;
            const int vy = rand() % 100 - 50;
            explosions->addExplosion(new Explosion(FN_EXPLOSION_ENEMY, pos + Vec2(float(ox), float(oy)),
                                                   vel + Vec2(float(vx), float(vy)) / 5, EXPLOSION_NORMAL_GROUND));
        }
        wrecks->addWreck(new Wreck(pos, ENEMY_WRECK_TYPE[enemyType]));
    }
}

bool Enemy::isExpired() const
{
    // Also true 500 pixels outside the 640x480 field (640 + 500 = 1140, 480 + 500 = 980). The wide
    // margin lets units enter from off screen; isDead() tells the killed from the strayed.
    return hitpoints <= 0 || pos.getX() < -500 || pos.getX() > 1140 || pos.getY() < -500 || pos.getY() > 980;
}

bool Enemy::collidesWithAsCircle(const Circle& circle)
{
    return circle.getCenter().distanceTo(pos) < circle.getRadius() + float(spriteEnemy->w / 2);
}

bool Enemy::collidesWithAsCircle(HitBox* box)
{
    return box->collidesWithCircle(getBoundingCircle());
}

// Uses the smaller half so that the circle stays within both dimensions: a 60x40 sprite gives
// radius 20.
Circle Enemy::getBoundingCircle() const
{
    return Circle(pos, float(std::min(spriteEnemy->w / 2, spriteEnemy->h / 2)));
}

void Enemy::setNewRelTargetPos(Vec2 newRelTargetPos)
{
    relTargetPos = newRelTargetPos;
}

// The ground and air passes split the enemies by ENEMY_FLYING, so one enemy is drawn in exactly
// one of them and a caller can put other layers in between.
void Enemy::drawGroundEnemy(SDL_Surface* screen)
{
    if (ENEMY_FLYING[enemyType])
        return;
    blitWhole(spriteEnemy, screen, nearest(pos.getX()) - spriteEnemy->w / 2, nearest(pos.getY()) - spriteEnemy->h / 2);
}

void Enemy::drawAirEnemy(SDL_Surface* screen)
{
    if (!ENEMY_FLYING[enemyType])
        return;
    blitWhole(spriteEnemy, screen, nearest(pos.getX()) - spriteEnemy->w / 2, nearest(pos.getY()) - spriteEnemy->h / 2);
}

void Enemy::drawShadow(SDL_Surface* screen)
{
    // Ground units have no shadow image; the pointer test covers a flying type that has none
    // either.
    if (!ENEMY_FLYING[enemyType] || !spriteShadow)
        return;
    // The shadow is shifted left and down by the same amount.
    const int off = ENEMY_SHADOW_OFFSET[enemyType];
    blitWhole(spriteShadow, screen, nearest(pos.getX()) - spriteShadow->w / 2 - off,
              nearest(pos.getY()) - spriteShadow->h / 2 + off);
}

void Enemy::drawStats(SDL_Surface* screen)
{
    const int maxHP = ENEMY_HITPOINTS[enemyType];
    // Nothing to scale a bar against.
    if (maxHP <= 0)
        return;
    const int w = spriteEnemy->w;
    const int X = nearest(pos.getX()), Y = nearest(pos.getY());
    // The bar is as wide as the sprite, its left half red for the lower half of the hit points and
    // its right half green for the rest. With 100 points at most, a width of 50 and 80 points
    // left, p is 0.5: red is 0.5 * 50 = 25 wide and green 0.5 * 30 = 15.
    const float p = float(w) / float(maxHP);
    const float half = float(maxHP / 2);
    SDL_Rect bar;
    bar.y = Sint16(Y - spriteEnemy->h / 2 - 4);
    bar.h = 3;
    const int redWidth = nearest(p * std::min(half, hitpoints));
    // Hit points can be below zero, and a negative width would wrap to a huge one in the unsigned
    // field.
    if (redWidth > 0) {
        bar.x = Sint16(X - w / 2);
        bar.w = Uint16(redWidth);
        SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 255, 0, 0));
    }
    const float greenPoints = std::min(half, hitpoints - float(maxHP / 2));
    const int greenWidth = greenPoints < 1 ? 0 : nearest(p * greenPoints);
    if (greenWidth > 0) {
        bar.x = Sint16(X);
        // SDL_FillRect may write the clipped rectangle back into bar, so y and height are set
        // again for the second fill.
        bar.y = Sint16(Y - spriteEnemy->h / 2 - 4);
        bar.w = Uint16(greenWidth);
        bar.h = 3;
        SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 0, 255, 0));
    }
}

// ---- Enemys ----

Enemys::Enemys()
{
    timeToNextEnemy = GENERATE_ENEMY_DELAY + rand() % (GENERATE_ENEMY_RAND_DELAY + 1);
    timeToNextFormation = GENERATE_FORMATION_DELAY + rand() % (GENERATE_FORMATION_RAND_DELAY + 1);
    // 0 means that no boss is active, which is what lets generateEnemys() work.
    bossActive = 0;
    nrEnemysGenerated = 0;
    nrEnemysKilled = 0;
}

// Both lists own their objects, so pointers taken from getEnemy() end with this object.
Enemys::~Enemys()
{
    for (Enemy* e : enemys)
        delete e;
    for (Formation* f : formations)
        delete f;
}

// Takes ownership. Null is accepted because placeSingleEnemy() returns it when it finds no room,
// and such a try is not counted as generated.
void Enemys::addEnemy(Enemy* newEnemy)
{
    if (!newEnemy)
        return;
    enemys.push_back(newEnemy);
    nrEnemysGenerated += 1;
}

void Enemys::addFormation(Formation* formation)
{
    if (formation)
        formations.push_back(formation);
}

void Enemys::generateEnemys(int dT)
{
    // The timers stand still too while a boss is active, so no backlog of enemies is released
    // afterwards.
    if (bossActive != 0)
        return;
    timeToNextFormation -= dT;
    if (timeToNextFormation < 0) {
        const int type = rand() % 4;
        int flags = 0;
        if (rand() % 2 == 0)
            flags += FORMATION_CHANGE_ON_KILL;
        if (rand() % 2 == 0) {
            // The often or seldom flag is added just together with the spontaneous one, which it
            // qualifies.
            flags += FORMATION_CHANGE_SPONTANEOUS;
            flags += rand() % 2 == 0 ? FORMATION_CHANGE_OFTEN : FORMATION_CHANGE_SELDOM;
        }
        const int pattern = getRandValue(FORMATION_SP_CHANCES, NR_FORMATION_SP, 0);
        const int cx = rand() % 480 + 80;
        // Uses the type's maximum or up to two fewer: a maximum of 6 gives 4 to 6 enemies.
        const int nr = FORMATION_MAX_NR_ENEMYS[type] - rand() % 3;
        const int enemySet = rand() % 4;
        addFormation(new Formation(FormationType(type), Vec2(float(cx), -100), Vec2(0, 40), nr, enemySet, flags,
                                   FormationShotPattern(pattern)));
        timeToNextFormation = GENERATE_FORMATION_DELAY + rand() % (GENERATE_FORMATION_RAND_DELAY + 1);
    }
    timeToNextEnemy -= dT;
    if (timeToNextEnemy < 0) {
        const int type = getRandValue(ENEMY_APPEAR_CHANCES, 3, 0);
        if (type < FIGHTER || type > TANK)
            std::cout << "generateEnemys(): unexpected enemyType: " << type << std::endl;
        else
            addEnemy(placeSingleEnemy(type));
        // Restarted even when nothing could be placed, so a crowded field costs a full wait
        // instead of a new try in each frame.
        timeToNextEnemy = GENERATE_ENEMY_DELAY + rand() % (GENERATE_ENEMY_RAND_DELAY + 1);
    }
}

// Makes up to ten random tries to find a free spot at the top edge. Returns a new enemy that the
// caller must own, or null.
Enemy* Enemys::placeSingleEnemy(int type)
{
    if (type == FIGHTER || type == BOMBER) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int x = rand() % 600 + 20;
            bool blocked = false;
            // A place is refused while a formation is above y 150 and less than 150 pixels away
            // sideways, so single aircraft do not start inside one.
            for (Formation* f : formations)
                if (f->getPos().getY() < 150 && std::fabs(f->getPos().getX() - float(x)) < 150)
                    blocked = true;
            if (blocked)
                continue;
            const int vx = rand() % 5 - 2;
            const int vy = type == FIGHTER ? rand() % 7 + 3 : rand() % 3 + 3;
            // The factor 10 turns the small draws into speeds: -20 to 20 sideways, and downwards
            // 30 to 90 for a fighter or 30 to 50 for a bomber.
            return new Enemy(Vec2(float(x), -20), Vec2(float(vx), float(vy)) * 10, EnemyType(type));
        }
        return nullptr;
    }
    std::string tankName, wreckName;
    levelConfig->getString(LVL_ENEMY_TANK, tankName);
    levelConfig->getString(LVL_WRECK_TANK, wreckName);
    // The images are fetched for their sizes, since the room check has to come before the tank is
    // created.
    SDL_Surface* tank = imageCache.loadSurface(tankName);
    SDL_Surface* tankWreck = imageCache.loadSurface(wreckName);
    const int tw = tank->w, th = tank->h;
    // The tank's x is drawn modulo the room beside it: an image as wide as
    // the screen leaves none.
    if (tw >= 640) {
        std::cout << "generateEnemys(): tank image " << tankName << " is too wide to place: " << tw << std::endl;
        return nullptr;
    }
    const int hw = tw / 2, hh = th / 2;
    const int ww = tankWreck->w / 2, wh = tankWreck->h / 2;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Keeps the whole tank on the screen: a width of 60 gives x from 30 to 609.
        const int x = rand() % (640 - tw) + hw;
        bool blocked = false;
        for (Enemy* e : enemys) {
            if (e->getType() != TANK)
                continue;
            const float ex = e->getPos().getX(), ey = e->getPos().getY();
            // Blocks when the widths overlap and the other tank's top edge has not yet passed the
            // top of the screen. With hh 20 that means a centre at y 20 or higher up. Tanks
            // farther down leave room for one starting just above the edge.
            if (ex - hw <= x + hw && x - hw <= ex + hw && ey - hh <= 0)
                blocked = true;
        }
        // Tank wrecks block in the same way, measured by half the wreck image; the search ends at
        // the first one in the way.
        for (unsigned int i = 0; !blocked && i < wrecks->getNrWrecks(); ++i) {
            Wreck* w = wrecks->getWreck(i);
            if (w->getType() != WRECK_TANK)
                continue;
            const float rx = w->getPos().getX(), ry = w->getPos().getY();
            if (rx - ww <= x + hw && x - hw <= rx + ww && ry - wh <= 0)
                blocked = true;
        }
        if (blocked)
            continue;
        // The fractional part of the scroll position is carried over into the tank's y: position
        // 12.25 and hh 20 give y -20.25.
        const float fraction = scrollPosition - std::trunc(scrollPosition);
        return new Enemy(Vec2(float(x), float(-hh) - fraction), Vec2(0, SCROLL_SPEED), TANK);
    }
    return nullptr;
}

// Marks the boss as active, which stops generateEnemys(), and places its parts above the screen.
void Enemys::bossTime(int bossNr)
{
    bossActive = bossNr;
    switch (bossNr) {
    case 1:
        wrecks->addWreck(new Wreck(Vec2(320, -120), WRECK_BOSS_1_BACKGROUND));
        addEnemy(new Enemy(Vec2(321, -102), Vec2(0, 20), BOSS_1_MAIN_GUN));
        // The batteries start lowest, at -73 against -85 and -102, so while one of them survives
        // it is the first to reach the stopping line in Enemy::move().
        addEnemy(new Enemy(Vec2(248, -73), Vec2(0, 20), BOSS_1_SHOT_BATTERY_LEFT));
        addEnemy(new Enemy(Vec2(393, -73), Vec2(0, 20), BOSS_1_SHOT_BATTERY_RIGHT));
        addEnemy(new Enemy(Vec2(50, -85), Vec2(0, 20), BOSS_1_ROCKET_LAUNCHER));
        addEnemy(new Enemy(Vec2(590, -85), Vec2(0, 20), BOSS_1_ROCKET_LAUNCHER));
        break;
    case 2:
        addEnemy(new Enemy(Vec2(320, -100), Vec2(0, 20), BOSS_2));
        break;
    default:
        std::cout << "Enemys::bossTime: unexpected bossNr: " << bossNr << std::endl;
        break;
    }
}

// Looks for the second boss alone and leaves bossActive as it is. It is also true if that boss was
// not in the list to begin with.
bool Enemys::minibossDead() const
{
    for (Enemy* e : enemys)
        if (e->getType() == BOSS_2)
            return false;
    return true;
}

bool Enemys::bossDead()
{
    for (Enemy* e : enemys)
        if (e->getType() >= BOSS_1_MAIN_GUN && e->getType() <= BOSS_2)
            return false;
    // This query changes state: once no boss part is left in the list, it lets generateEnemys()
    // run again.
    bossActive = 0;
    return true;
}

void Enemys::updateEnemys(int dT)
{
    // Formations go first, so that what they change on an enemy takes effect in its own update of
    // the same frame.
    for (Formation* f : formations)
        f->update(dT);
    for (Enemy* e : enemys)
        e->update(dT);
}

void Enemys::doNukeDamage()
{
    // Enemies that fall stay in the list, so the loop is not disturbed; -1 credits no player.
    for (Enemy* e : enemys)
        e->doDamage(SPECIAL_SHOT_NUKE, -1);
}

// Frees expired enemies first and then expired formations. Erasing shifts the indices behind it,
// so enemy pointers, indices and an EnemyGrid from before this call must not be used afterwards.
void Enemys::deleteExpiredEnemys()
{
    unsigned int i = 0;
    while (i < enemys.size()) {
        Enemy* e = enemys[i];
        if (!e->isExpired()) {
            ++i;
            continue;
        }
        // Enemies that merely left the area are removed without counting as kills. In arcade games
        // kills 50, 100, 150 and so on earn the bonus.
        if (e->isDead()) {
            nrEnemysKilled += 1;
            if (arcadeGame && nrEnemysKilled % 50 == 0) {
                banners->addBanner(BANNER_ENEMYS_KILLED, BANNER_MODE_RANDOM, BANNER_BONUS_200);
                racers->receivePoints(200);
            }
        }
        // Formations are told before the delete, while the pointer is still valid. They hear of
        // strayed enemies as well as killed ones.
        for (Formation* f : formations)
            f->enemyKilled(e);
        delete e;
        // The index stays put because the next element moves into the gap.
        enemys.erase(enemys.begin() + i);
    }
    unsigned int j = 0;
    while (j < formations.size()) {
        Formation* f = formations[j];
        if (!f->isExpired()) {
            ++j;
            continue;
        }
        // An expired formation earns the bonus if it is still above y 880; one that has got
        // farther down is removed without it.
        if (arcadeGame && f->getPos().getY() < 880) {
            banners->addBanner(rand() % 3, BANNER_MODE_RANDOM, BANNER_BONUS_100);
            racers->receivePoints(100);
        }
        delete f;
        formations.erase(formations.begin() + j);
    }
}

void Enemys::drawGroundEnemys(SDL_Surface* screen)
{
    for (Enemy* e : enemys)
        e->drawGroundEnemy(screen);
}

void Enemys::drawAirEnemys(SDL_Surface* screen)
{
    for (Enemy* e : enemys)
        e->drawAirEnemy(screen);
}

void Enemys::drawShadows(SDL_Surface* screen)
{
    for (Enemy* e : enemys)
        e->drawShadow(screen);
}

void Enemys::drawBossStats(SDL_Surface* screen)
{
    // The range test relies on the boss types being neighbours in the enum.
    for (Enemy* e : enemys)
        if (e->getType() >= BOSS_1_MAIN_GUN && e->getType() <= BOSS_2)
            e->drawStats(screen);
}

void Enemys::drawAllStats(SDL_Surface* screen)
{
    for (Enemy* e : enemys)
        e->drawStats(screen);
}
