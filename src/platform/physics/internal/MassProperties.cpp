/*
 * Shares a body's mass out over its child shapes and derives the centre and the diagonal inertia
 * from the shares. The centre uses a total mass of 1, which makes the shares plain weights, while
 * the inertia uses the real mass. The centre has to be known first, since every child's moments
 * are shifted to it.
 */
#include "platform/physics/internal/MassProperties.h"

#include <algorithm>

namespace platform::physics_internal {
namespace {

// Masses in proportion to volume; equal shares when no child has a volume.
std::vector<float> Shares(const std::vector<MassChild>& children, float mass) {
    float total = 0;
    for (const auto& c : children) {
        total += std::max(0.0f, c.volume);
    }
    std::vector<float> out;
    for (const auto& c : children) {
        // Volumes 3 and 1 with mass 8 give 6 and 2; two zero volumes give 4 each. Negative volumes
        // count as zero.
        out.push_back(total > 0 ? mass * std::max(0.0f, c.volume) / total : mass / children.size());
    }
    return out;
}

} // namespace

Vec3 CenterOfMass(const std::vector<MassChild>& children) {
    if (children.empty()) {
        return Vec3::Zero();
    }
    std::vector<float> m = Shares(children, 1.0f);
    btVector3 sum(0, 0, 0);
    for (size_t i = 0; i < children.size(); ++i) {
        sum += children[i].local.getOrigin() * m[i];
    }
    return {sum.x(), sum.y(), sum.z()};
}

Vec3 PrincipalInertia(const std::vector<MassChild>& children, float mass, Vec3 com) {
    if (children.empty()) {
        float unitBox = mass / 6.0f; // a 1 m cube, so that a shapeless body still turns sensibly
        return {unitBox, unitBox, unitBox};
    }
    std::vector<float> m = Shares(children, mass);
    btMatrix3x3 total(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btVector3 c(com.x, com.y, com.z);
    for (size_t i = 0; i < children.size(); ++i) {
        btVector3 local(0, 0, 0);
        if (m[i] > 0) {
            children[i].shape->calculateLocalInertia(m[i], local);
        }
        const btMatrix3x3& r = children[i].local.getBasis();
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        // Turns the child's own moments from its axes into the object's.
        btMatrix3x3 rotated = r * diag * r.transpose();
        btVector3 d = children[i].local.getOrigin() - c;
        btScalar dd = d.dot(d);
        // The parallel axis term: a child 2 m away along x adds 0, 4 and 4 times its mass to the
        // three moments.
        btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          dd - d.z() * d.z());
        for (int row = 0; row < 3; ++row) {
            total[row] += rotated[row] + shift[row] * m[i];
        }
    }
    // For a mass of 1000 no moment falls below 0.1.
    const float floor = mass * 1e-4f; // flat or empty shapes: keep the body from spinning up without bound
    return {std::max(total[0][0], floor), std::max(total[1][1], floor), std::max(total[2][2], floor)};
}

} // namespace platform::physics_internal
