/*
 * Declares a player's fighter and the glow its shield shows when hit. The game feeds key events to
 * handlePlayerEvent and then calls move, the shoot methods and the draw methods, which work from
 * the state those events left. Racer owns its hit box, font and glow, while the surfaces are
 * shared through the image cache.
 */
#pragma once
#include "geometry.h"
#include "settings.h"

#include <SDL/SDL.h>

#include <string>

// Only pointers to these are held here, so their headers are not needed.
class BitmapFont;
class HitBox;

enum ShipType {
    LIGHT_FIGHTER = 0,
    HEAVY_FIGHTER = 1,
};

// The values are also the indexes into specialsAvailability, so their order and range matter.
enum SpecialType {
    SPECIAL_NONE = 0,
    SPECIAL_NUKE = 1,
    SPECIAL_HEATSEEKER = 2,
    SPECIAL_DEFLECTOR = 3,
};

// The glow shown for a moment after the shield took a hit: a strip of
// square frames played over SHIELD_GLOW_TIME ms.
class ShieldDamageGlow {
public:
    explicit ShieldDamageGlow(int shipType);
    ~ShieldDamageGlow();
    void draw(SDL_Surface* screen, Vec2 drawPos, int time);

    int getNrFrames() const { return nrFrames; }
    int getTimePerFrame() const { return timePerFrame; }

private:
    SDL_Surface* spriteShieldDamage;
    int nrFrames;
    int frameWidth;
    int halfFrameWidth;
    int halfFrameHeight;
    int timePerFrame;
};

// One player's fighter in play.
class Racer {
public:
    Racer(const std::string& fnSprite, int whichPlayer, Vec2 startpos, int shipType);
    ~Racer();
    // The destructor deletes what raw pointers hold, so a copy would lead to deleting it twice.
    Racer(const Racer&) = delete;
    Racer& operator=(const Racer&) = delete;

    // Returns the position the ship had before.
    Vec2 move(int dT);
    void shootPrimary();
    void shootSecondary();
    void shootSpecial();
    void rechargeShield(int dT);
    void pickUpItems();
    void drawShadow(SDL_Surface* screen);
    void drawRacer(SDL_Surface* screen);
    void drawStats(SDL_Surface* screen);

    void handlePlayerEvent(PlayerEvent pEvent, bool keyDown);

    bool collidesWith(const Vec2& shotPosOld, const Vec2& shotPosNew);
    bool collidesWith(const Circle& circle);
    bool collidesWith(HitBox* box);
    bool collidesWithAsCircle(const Circle& circle);
    bool collidesWithAsCircle(HitBox* box);

    void doDamage(int shotType);
    void receiveDamage(float amount);
    bool isDead() const;
    void repair(float amount);
    void receivePoints(float amount);

    void switchToNextSecondary();
    void switchToNextSpecial();
    void specialKeyDown();
    void specialKeyUp();

    Vec2 getPos() const { return pos; }
    Vec2 getVel() const { return vel; }
    void setPos(const Vec2& newPos);
    Vec2 setVel(const Vec2& newVel);
    float getMaxVel() const { return speed; }
    // Rounds to the nearest whole number: 99.6 points show as 100.
    int getPoints() const { return int(points + 0.5f); }
    int getPlayerNr() const { return playerNr; }
    int getShipType() const { return shipType; }
    bool isDeflectorActive() const { return deflectorActive; }
    HitBox* getHitBox() const { return hitBox; }

    // The weapon and health state, for the status display and tests.
    float getShield() const { return shield; }
    float getDamage() const { return damage; }
    // The flag is cleared by drawRacer, so it stays set after the glow's time until the ship is
    // next drawn.
    bool isShieldGlowing() const { return shieldDamageActive; }
    int getPrimaryShotType() const { return primaryShotType; }
    // Not checked here; outside 0 to 9 shootPrimary fires nothing and prints a message.
    void setPrimaryShotType(int t) { primaryShotType = t; }
    int getActiveSecondary() const { return activeSecondary; }
    void setActiveSecondary(int t) { activeSecondary = t; }
    bool ownsSecondary(int shotType) const;
    void setOwnsSecondary(int shotType, bool owned);
    int getActiveSpecial() const { return activeSpecial; }
    // Has to be 0 to 3, as it is used as an index without a check.
    void setActiveSpecial(int s) { activeSpecial = SpecialType(s); }
    int getSpecialAmmo(int special) const;
    void setSpecialAmmo(int special, int ammo);
    // The sprite frame that the held direction keys select.
    int getFrame() const;

private:
    void clipWorld();
    void updateHitBox();
    void addBannerItemCollected(int bannerType);

    // Nine frames side by side, in the order getFrame gives.
    SDL_Surface* image;
    SDL_Surface* shadowImage;
    SDL_Surface* deflectorImage;
    SDL_Surface* hpStatImage;
    SDL_Surface* smallImage;
    HitBox* hitBox;
    int playerNr;
    int shipType;
    BitmapFont* font;
    int charWidth;
    SDL_Surface* secondaryIcons;
    SDL_Surface* specialIcons;
    int sampleShotPrimary;
    int sampleShotSecondary;
    float points;
    Vec2 pos;
    Vec2 vel;
    int primaryShotType;
    Uint32 timeLastShotPrimary;
    int activeSecondary;
    Uint32 timeLastShotSecondary;
    // Indexed by shot type less 100.
    bool secondaryWeaponsAvailability[10];
    bool dumbfireRight;
    SpecialType activeSpecial;
    // Ammunition by SpecialType; place 0 stays at 1.
    int specialsAvailability[4];
    Uint32 timeLastNuke;
    Uint32 timeLastHeatseeker;
    bool heatseekerRight;
    bool deflectorActive;
    // In ms, and meaningful only while the deflector is active.
    int deflectorTimeLeft;
    float shield;
    // Hull points left, counting down from maxDamage; below 0 the ship is dead.
    float damage;
    float pixPerHP;
    float maxShield;
    float maxDamage;
    float speed;
    // In SDL_GetTicks time, and read only while shieldDamageActive is set.
    Uint32 timeShieldDamageEnds;
    bool shieldDamageActive;
    ShieldDamageGlow* shieldDamageGlow;
    bool moveUp, moveDown, moveLeft, moveRight;
    bool fireWeapons;
    bool fireSpecials;
};
