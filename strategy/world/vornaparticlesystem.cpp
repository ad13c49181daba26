/*
 * Runs a fixed pool of particles: update ages and moves the live ones and gives free slots to new
 * ones while the system emits. Start values and ageing come from the properties object, called
 * through initParticle and updateParticle. A slot is free when its life is 0 or below, so
 * particles come and go without allocation. During a pass mRadius holds the largest squared
 * distance from the system position; its root is taken once at the end.
 */
#include "vornaparticlesystem.h"

#include "vndebug.h"
#include "vornaparticlesystemproperties.h"
#include "vornatexturearray.h"

#include <QDomElement>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

float squaredDistance(const VnVector3& a, const VnVector3& b)
{
    const VnVector3 d = a - b;
    return d.x() * d.x() + d.y() * d.y() + d.z() * d.z();
}

} // namespace

VornaParticleSystem::VornaParticleSystem(int maxNum, float rate, bool align, const VornaTextureArray* textures,
                                         const VornaParticleSystemProperties* properties)
    // A negative pool size cannot be allocated; the type clamps it when it
    // loads, this keeps hand-built systems safe as well.
    : mMaxNum(std::max(maxNum, 0)), mRate(rate), mAlign(align), mTextures(textures), mProperties(properties)
{
    mBlendFunc[0] = GL_SRC_ALPHA;
    mBlendFunc[1] = GL_ONE_MINUS_SRC_ALPHA;
    // Called from a constructor, this runs the init of this class even if a subclass overrides it.
    init(0);
}

VornaParticleSystem::~VornaParticleSystem()
{
    delete[] mParticles;
}

void VornaParticleSystem::init(int initialNum)
{
    mRadius = 0.0f;
    mCreateCache = 0.0f;
    mBlendFunc[0] = GL_SRC_ALPHA;
    mBlendFunc[1] = GL_ONE_MINUS_SRC_ALPHA;
    mRotated = false;
    delete[] mParticles;
    mParticles = new (std::nothrow) VornaParticle[mMaxNum];
    if (!mParticles) {
        // A pool the memory cannot hold: the system shows nothing.
        VN_ERROR(150) << "Could not allocate " << mMaxNum << " particles" << endl;
        // With a size of 0 the loops over the pool end before they touch the null array.
        mMaxNum = 0;
    }
    mNum = 0;
    if (initialNum != 0)
        createParticles(initialNum);
}

// Looks at the first count slots and starts the dead ones among them. A count above the pool size
// is cut to it, and a negative one starts nothing. On a fresh pool of 100, a count of 20 fills
// slots 0 to 19.
void VornaParticleSystem::createParticles(int count)
{
    count = std::min(count, mMaxNum);
    for (int i = 0; i < count; i++) {
        if (mParticles[i].life <= 0.0f) {
            initParticle(&mParticles[i]);
            mNum++;
        }
    }
    mRadius = std::sqrt(mRadius);
}

void VornaParticleSystem::initParticle(VornaParticle* particle)
{
    // Must come before the call to the properties, which add their offset to this position.
    particle->pos = mPosition;
    if (!mTextures)
        VN_ERROR(150) << "NULL textures" << endl;
    else
        particle->tex = mTextures->count() > 0 ? mTextures->texture(0) : 0;
    particle->system = this;
    if (mProperties)
        mProperties->initParticle(this, particle);
    mRadius = std::max(mRadius, squaredDistance(particle->pos, mPosition));
}

void VornaParticleSystem::updateParticle(VornaParticle* particle)
{
    if (!mProperties)
        return;
    mProperties->updateParticle(this, particle);
    mRadius = std::max(mRadius, squaredDistance(particle->pos, mPosition));
}

void VornaParticleSystem::update(float elapsed)
{
    // Collects fractions of particles between calls. Rate 10 and 0.25 seconds add 2.5 to an empty
    // cache: two particles start if slots are free, and 0.5 is left for the next call.
    mCreateCache += elapsed * mRate;
    if (mCreateCache < 1.0f && mNum <= 0)
        return;
    mNum = 0;
    mRadius = 0.0f;

    bool emitting;
    // A life of exactly -1 emits without end. The countdown below stops at 0, so it can't reach -1
    // by itself, and the call that brings it to 0 starts no more particles.
    if (mLife == -1.0f) {
        emitting = mCreateCache >= 1.0f;
    } else if (mLife <= 0.0f) {
        emitting = false;
    } else {
        mLife = std::max(mLife - elapsed, 0.0f);
        emitting = mLife > 0.0f && mCreateCache >= 1.0f;
    }

    for (int i = 0; i < mMaxNum; i++) {
        VornaParticle* p = &mParticles[i];
        // A particle that dies in this pass leaves its slot empty until the next call, and a new
        // one makes its first move in the next call.
        if (p->life > 0.0f) {
            p->update(elapsed);
            updateParticle(p);
            if (p->life > 0.0f)
                mNum++;
        } else if (emitting) {
            initParticle(p);
            mNum++;
            mCreateCache -= 1.0f;
            emitting = mCreateCache >= 1.0f;
        }
    }
    mRadius = std::sqrt(mRadius);
}

void VornaParticleSystem::setPosition(const VnVector3& pos)
{
    if (mMoveParticlesWithSystem) {
        // The shift needs the old position, so mPosition is replaced only after the loop.
        const VnVector3 move = pos - mPosition;
        for (int i = 0; i < mMaxNum; i++) {
            if (mParticles[i].life > 0.0f)
                mParticles[i].pos.add(move);
        }
    }
    mPosition = pos;
}

void VornaParticleSystem::rotate(float angle, float x, float y, float z)
{
    mRotated = true;
    // This matrix turns the offset and velocity of particles that start later; the live ones are
    // handled below.
    mMatrix.rotate(angle, x, y, z);
    if (!mMoveParticlesWithSystem)
        return;
    // Holds this turn alone, because live particles already carry the earlier ones in their
    // positions.
    VnMatrix r;
    r.rotate(angle, x, y, z);
    for (int i = 0; i < mMaxNum; i++) {
        VornaParticle* p = &mParticles[i];
        if (p->life <= 0.0f)
            continue;
        const VnVector3 rel = p->pos - mPosition;
        VnVector3 turned;
        r.transform(&turned, &rel);
        p->pos = mPosition + turned;
    }
}

bool VornaParticleSystem::saveAsXML(QDomElement& root)
{
    // Only the live count is written, not the particles themselves; loadFromXML starts new ones
    // from it.
    root.setAttribute(QStringLiteral("Count"), mNum);
    return true;
}

bool VornaParticleSystem::loadFromXML(const QDomElement& root)
{
    bool ok = false;
    const int count = root.attribute(QStringLiteral("Count")).toInt(&ok);
    // A missing or non-numeric count ends here, before the pool is touched.
    if (!ok) {
        VN_ERROR() << "invalid value for count attribute of VornaParticleSystem" << endl;
        return false;
    }
    createParticles(count);
    return true;
}
