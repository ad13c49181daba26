// VnMatrix multiply, invert and vector transform (and a few relatives)
// beside GLM on the same inputs in the same run. Prints ns per operation and
// the ratio VnMatrix / GLM.
#include "vn3dtools.h"
#include "vnmatrix.h"
#include "vnquaternion.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <QPoint>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

const int N = 4096;          // distinct inputs, cycled
const long ROUNDS = 2000000; // operations per measurement

template <class F>
double nsPerOp(F&& f)
{
    // One untimed pass warms caches and branch predictors.
    for (long i = 0; i < N; i++) {
        f(i % N);
    }
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < ROUNDS; i++) {
        f(i % N);
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / double(ROUNDS);
}

volatile float gSink;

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

void report(const char* name, double ours, double reference)
{
    std::printf("%-24s ours %7.2f ns   GLM %7.2f ns   ratio %5.2f\n", name, ours, reference, ours / reference);
}

} // namespace

int main()
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<VnMatrix> vn(N);
    std::vector<glm::mat4> gm(N);
    std::vector<VnVector3> vv(N);
    std::vector<glm::vec4> gv(N);
    for (int i = 0; i < N; i++) {
        float m[16];
        for (int k = 0; k < 16; k++) {
            m[k] = value(rng) + ((k % 5 == 0) ? 3.0f : 0.0f); // well conditioned
        }
        vn[i].loadMatrix(m);
        std::memcpy(glm::value_ptr(gm[i]), m, sizeof(m)); // both column-major
        vv[i] = VnVector3(value(rng), value(rng), value(rng));
        gv[i] = glm::vec4(vv[i].x(), vv[i].y(), vv[i].z(), 1.0f);
    }

    std::printf("%ld operations each, %d distinct inputs\n", ROUNDS, N);
    {
        const double ours = nsPerOp([&](int i) {
            VnMatrix r(vn[i]);
            r.multiply(vn[(i + 1) % N]);
            gSink = sum(r);
        });
        const double ref = nsPerOp([&](int i) {
            const glm::mat4 r = gm[i] * gm[(i + 1) % N];
            gSink = sum(r);
        });
        report("multiply", ours, ref);
    }
    {
        const double ours = nsPerOp([&](int i) {
            VnMatrix inv;
            vn[i].invert(&inv);
            gSink = sum(inv);
        });
        const double ref = nsPerOp([&](int i) {
            const glm::mat4 inv = glm::inverse(gm[i]);
            gSink = sum(inv);
        });
        report("invert", ours, ref);
    }
    {
        const double ours = nsPerOp([&](int i) {
            VnVector3 out;
            vn[i].transform(&out, &vv[(i * 7) % N]);
            gSink = out.x() + out.y() + out.z();
        });
        const double ref = nsPerOp([&](int i) {
            const glm::vec4 out = gm[i] * gv[(i * 7) % N];
            gSink = out.x + out.y + out.z;
        });
        report("transform (point)", ours, ref);
    }
    {
        const double ours = nsPerOp([&](int i) {
            VnMatrix r(vn[i]);
            r.rotate(30.0f + i, 0.3f, 0.5f, 0.8f);
            gSink = sum(r);
        });
        const double ref = nsPerOp([&](int i) {
            const glm::mat4 r = glm::rotate(gm[i], glm::radians(30.0f + i), glm::vec3(0.3f, 0.5f, 0.8f));
            gSink = sum(r);
        });
        report("rotate", ours, ref);
    }
    {
        std::vector<VnQuaternion> vq(N);
        std::vector<glm::quat> gq(N);
        for (int i = 0; i < N; i++) {
            vq[i].setRotation((float)i, vv[i]);
            gq[i] = glm::quat(vq[i].w(), vq[i].v().x(), vq[i].v().y(), vq[i].v().z());
        }
        const double ours = nsPerOp([&](int i) {
            VnQuaternion q(vq[i]);
            q.multiply(vq[(i + 1) % N]);
            gSink = q.w();
        });
        const double ref = nsPerOp([&](int i) {
            const glm::quat q = gq[i] * gq[(i + 1) % N];
            gSink = q.w;
        });
        report("quaternion multiply", ours, ref);
        const double ours2 = nsPerOp([&](int i) {
            VnVector3 out;
            vq[i].transform(&out, &vv[(i * 3) % N]);
            gSink = out.x() + out.y() + out.z();
        });
        const double ref2 = nsPerOp([&](int i) {
            const glm::vec3 out = gq[i] * glm::vec3(gv[(i * 3) % N]);
            gSink = out.x + out.y + out.z;
        });
        report("quaternion transform", ours2, ref2);
    }
    {
        const int viewport[4] = { 0, 0, 1024, 768 };
        const glm::vec4 gvp(0, 0, 1024, 768);
        VnMatrix projection;
        const glm::mat4 gproj = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 100.0f);
        projection.loadMatrix(glm::value_ptr(gproj));
        const double ours = nsPerOp([&](int i) {
            QPoint p;
            Vn3dTools::vnProject(vn[i], projection, viewport, vv[i].x(), vv[i].y(), vv[i].z() - 10.0f, &p);
            gSink = (float)p.x();
        });
        const double ref = nsPerOp([&](int i) {
            const glm::vec3 w = glm::project(glm::vec3(vv[i].x(), vv[i].y(), vv[i].z() - 10.0f), gm[i], gproj, gvp);
            gSink = w.x;
        });
        report("project", ours, ref);
    }
    // A 4x4 multiply is 64 multiplications and 48 additions.
    std::printf("reference: a 4x4 multiply is 112 flops\n");
    return 0;
}
