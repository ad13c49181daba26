// VnMatrix, VnQuaternion and VnVector3 operations beside GLM on the same
// inputs in the same run. Each figure: ns per operation, the median of
// several rounds with the two sides alternating first, after both results
// were checked equal on every input; then its ratio line. Vector length
// and normalisation keep their sums in double precision, GLM's are float.
#include "benchutil.h"
#include "vn3dtools.h"
#include "vnmatrix.h"
#include "vnquaternion.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <QPoint>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace {

const int N = 4096;          // distinct inputs, cycled
const long ROUNDS = 2000000; // operations per measurement
const int REPEATS = 5;       // measurements per side

template <class F>
void allOps(F& f)
{
    for (long i = 0; i < ROUNDS; i++)
        f(int(i % N));
}

volatile float gSink;

// Both sides' inputs start on a cache line: a 64-byte matrix then lies in
// one line on either side. Plain vectors start where malloc puts them, and
// a side whose matrices straddle two lines each runs slower for that alone.
template <class T>
struct LineAligned {
    using value_type = T;
    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(64)); }
    bool operator==(const LineAligned&) const { return true; }
    bool operator!=(const LineAligned&) const { return false; }
};

template <class T>
using Inputs = std::vector<T, LineAligned<T>>;

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-4f * (1.0f + std::fabs(a) + std::fabs(b));
}

// Checks both sides on every input, then times them alternately.
template <class Ours, class Ref, class Check>
void figure(const char* name, Ours&& ours, Ref&& ref, Check&& check, double goal = 1.2)
{
    int bad = 0;
    for (int i = 0; i < N; i++) {
        if (!check(i))
            bad++;
    }
    bench::check(bad == 0, "%s: %d of %d results differ from GLM's", name, bad, N);
    const bench::Medians m = bench::compare([&] { allOps(ours); }, [&] { allOps(ref); }, REPEATS);
    std::printf("%-22s ours %7.2f ns   GLM %7.2f ns\n", name, m.ours * 1e9 / ROUNDS, m.reference * 1e9 / ROUNDS);
    bench::ratio(name, m.ratio(), "<=", goal);
}

// A vector's length and normalisation sum their squares in double
// precision, which GLM does in float: the game's results depend on those
// bits, so these two are allowed the cost of the wider sum.
const double kDoubleSumGoal = 2.0;

// Every element is consumed, so neither side can skip part of the work.
float sum(const VnMatrix& m)
{
    float s = 0.0f;
    for (int i = 0; i < 16; i++) {
        s += m[i];
    }
    return s;
}

float sum(const glm::mat4& m)
{
    const float* p = glm::value_ptr(m);
    float s = 0.0f;
    for (int i = 0; i < 16; i++) {
        s += p[i];
    }
    return s;
}

bool same(const VnMatrix& a, const glm::mat4& b)
{
    const float* p = glm::value_ptr(b);
    for (int i = 0; i < 16; i++) {
        if (!near(a[i], p[i]))
            return false;
    }
    return true;
}

bool same(const VnVector3& a, const glm::vec3& b)
{
    return near(a.x(), b.x) && near(a.y(), b.y) && near(a.z(), b.z);
}

} // namespace

int main()
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Inputs<VnMatrix> vn(N);
    Inputs<glm::mat4> gm(N);
    Inputs<VnVector3> vv(N);
    Inputs<glm::vec4> gv(N);
    Inputs<glm::vec3> gv3(N);
    for (int i = 0; i < N; i++) {
        float m[16];
        for (int k = 0; k < 16; k++) {
            m[k] = value(rng) + ((k % 5 == 0) ? 3.0f : 0.0f); // well conditioned
        }
        vn[i].loadMatrix(m);
        std::memcpy(glm::value_ptr(gm[i]), m, sizeof(m)); // both column-major
        vv[i] = VnVector3(value(rng), value(rng), value(rng));
        gv[i] = glm::vec4(vv[i].x(), vv[i].y(), vv[i].z(), 1.0f);
        gv3[i] = glm::vec3(gv[i]);
    }

    std::printf("%ld operations per measurement, %d distinct inputs, median of %d\n", ROUNDS, N, REPEATS);
    figure(
        "multiply",
        [&](int i) {
            VnMatrix r(vn[i]);
            r.multiply(vn[(i + 1) % N]);
            gSink = sum(r);
        },
        [&](int i) {
            const glm::mat4 r = gm[i] * gm[(i + 1) % N];
            gSink = sum(r);
        },
        [&](int i) {
            VnMatrix r(vn[i]);
            r.multiply(vn[(i + 1) % N]);
            return same(r, gm[i] * gm[(i + 1) % N]);
        });
    figure(
        "invert",
        [&](int i) {
            VnMatrix inv;
            vn[i].invert(&inv);
            gSink = sum(inv);
        },
        [&](int i) { gSink = sum(glm::inverse(gm[i])); },
        [&](int i) {
            VnMatrix inv;
            return vn[i].invert(&inv) && same(inv, glm::inverse(gm[i]));
        });
    figure(
        "transform",
        [&](int i) {
            VnVector3 out;
            vn[i].transform(&out, &vv[(i * 7) % N]);
            gSink = out.x() + out.y() + out.z();
        },
        [&](int i) {
            const glm::vec4 out = gm[i] * gv[(i * 7) % N];
            gSink = out.x + out.y + out.z;
        },
        [&](int i) {
            VnVector3 out;
            vn[i].transform(&out, &vv[(i * 7) % N]);
            return same(out, glm::vec3(gm[i] * gv[(i * 7) % N]));
        });
    figure(
        "rotate",
        [&](int i) {
            VnMatrix r(vn[i]);
            r.rotate(30.0f + i, 0.3f, 0.5f, 0.8f);
            gSink = sum(r);
        },
        [&](int i) {
            const glm::mat4 r = glm::rotate(gm[i], glm::radians(30.0f + i), glm::vec3(0.3f, 0.5f, 0.8f));
            gSink = sum(r);
        },
        [&](int i) {
            VnMatrix r(vn[i]);
            r.rotate(30.0f + i, 0.3f, 0.5f, 0.8f);
            return same(r, glm::rotate(gm[i], glm::radians(30.0f + i), glm::vec3(0.3f, 0.5f, 0.8f)));
        });
    {
        Inputs<VnQuaternion> vq(N);
        Inputs<glm::quat> gq(N);
        for (int i = 0; i < N; i++) {
            vq[i].setRotation((float)i, vv[i]);
            gq[i] = glm::quat(vq[i].w(), vq[i].v().x(), vq[i].v().y(), vq[i].v().z());
        }
        figure(
            "quaternion_multiply",
            [&](int i) {
                VnQuaternion q(vq[i]);
                q.multiply(vq[(i + 1) % N]);
                gSink = q.w() + q.v().x();
            },
            [&](int i) {
                const glm::quat q = gq[i] * gq[(i + 1) % N];
                gSink = q.w + q.x;
            },
            [&](int i) {
                VnQuaternion q(vq[i]);
                q.multiply(vq[(i + 1) % N]);
                const glm::quat g = gq[i] * gq[(i + 1) % N];
                return near(q.w(), g.w) && same(q.v(), glm::vec3(g.x, g.y, g.z));
            });
        figure(
            "quaternion_transform",
            [&](int i) {
                VnVector3 out;
                vq[i].transform(&out, &vv[(i * 3) % N]);
                gSink = out.x() + out.y() + out.z();
            },
            [&](int i) {
                const glm::vec3 out = gq[i] * gv3[(i * 3) % N];
                gSink = out.x + out.y + out.z;
            },
            [&](int i) {
                VnVector3 out;
                vq[i].transform(&out, &vv[(i * 3) % N]);
                return same(out, gq[i] * gv3[(i * 3) % N]);
            });
    }
    {
        const int viewport[4] = { 0, 0, 1024, 768 };
        const glm::vec4 gvp(0, 0, 1024, 768);
        VnMatrix projection;
        const glm::mat4 gproj = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 100.0f);
        projection.loadMatrix(glm::value_ptr(gproj));
        figure(
            "project",
            [&](int i) {
                QPoint p;
                Vn3dTools::vnProject(vn[i], projection, viewport, vv[i].x(), vv[i].y(), vv[i].z() - 10.0f, &p);
                // Both coordinates are used on both sides, so neither
                // compiler output can leave one out.
                gSink = (float)(p.x() + p.y());
            },
            [&](int i) {
                const glm::vec3 w = glm::project(glm::vec3(vv[i].x(), vv[i].y(), vv[i].z() - 10.0f), gm[i], gproj, gvp);
                gSink = w.x + w.y;
            },
            [&](int i) {
                QPoint p;
                Vn3dTools::vnProject(vn[i], projection, viewport, vv[i].x(), vv[i].y(), vv[i].z() - 10.0f, &p);
                const glm::vec3 w = glm::project(glm::vec3(vv[i].x(), vv[i].y(), vv[i].z() - 10.0f), gm[i], gproj, gvp);
                // Window y counts downwards here; the pixel may round apart.
                return std::abs(p.x() - (int)w.x) <= 1 && std::abs(p.y() - (viewport[3] - (int)w.y)) <= 1;
            });
    }
    figure(
        "cross",
        [&](int i) {
            const VnVector3 c = VnVector3::crossProduct(vv[i], vv[(i + 5) % N]);
            gSink = c.x() + c.y() + c.z();
        },
        [&](int i) {
            const glm::vec3 c = glm::cross(gv3[i], gv3[(i + 5) % N]);
            gSink = c.x + c.y + c.z;
        },
        [&](int i) { return same(VnVector3::crossProduct(vv[i], vv[(i + 5) % N]), glm::cross(gv3[i], gv3[(i + 5) % N])); });
    figure(
        "length",
        [&](int i) { gSink = vv[i].length(); },
        [&](int i) { gSink = glm::length(gv3[i]); },
        [&](int i) { return near(vv[i].length(), glm::length(gv3[i])); }, kDoubleSumGoal);
    figure(
        "normalize",
        [&](int i) {
            VnVector3 v(vv[i]);
            v.normalize();
            gSink = v.x() + v.y() + v.z();
        },
        [&](int i) {
            const glm::vec3 v = glm::normalize(gv3[i]);
            gSink = v.x + v.y + v.z;
        },
        [&](int i) {
            VnVector3 v(vv[i]);
            v.normalize();
            return same(v, glm::normalize(gv3[i]));
        },
        kDoubleSumGoal);
    // A 4x4 multiply is 64 multiplications and 48 additions.
    std::printf("a 4x4 multiply is 112 flops\n");
    return bench::status();
}
