/*
 * Applies each change to all six arrays alike, so that an index names the same particle in each.
 */
#include "platform/particles/particle_buffer.h"

namespace sb {

void ParticleBuffer::Reserve(size_t count) {
    for (auto* v : {&x_, &y_, &vx_, &vy_, &age_, &lifetime_}) v->reserve(count);
}

void ParticleBuffer::Add(Vector2 position, Vector2 velocity, float lifetime) {
    x_.push_back(position.x);
    y_.push_back(position.y);
    vx_.push_back(velocity.x);
    vy_.push_back(velocity.y);
    age_.push_back(0.0f);
    lifetime_.push_back(lifetime);
}

// The buffer must not be empty. Removing the last index copies the entry onto itself before
// dropping it.
void ParticleBuffer::Remove(size_t index) {
    for (auto* v : {&x_, &y_, &vx_, &vy_, &age_, &lifetime_}) {
        (*v)[index] = v->back();
        v->pop_back();
    }
}

void ParticleBuffer::Clear() {
    for (auto* v : {&x_, &y_, &vx_, &vy_, &age_, &lifetime_}) v->clear();
}

}  // namespace sb
