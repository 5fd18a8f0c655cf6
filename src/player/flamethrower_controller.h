#pragma once

#include "player/firearm.h"

namespace sb {

class Image;
class ParticleSystem;
class PlayerController;

/// The flamethrower: streams flame particles while the shooting joystick is held, heating one
/// second per second of firing; after `overheatTime` seconds it stops and refuses to fire
/// until it has cooled all the way back to 0.
class FlamethrowerController : public Firearm {
  public:
    ParticleSystem* flameParticles = nullptr;
    /// Heat gauge, 0 to 1.
    Image* overheatFillImage = nullptr;
    /// Source of the shooting joystick.
    PlayerController* playerController = nullptr;
    /// Seconds of continuous firing that overheat the weapon.
    float overheatTime = 3.0f;
    /// The heat, in seconds of firing.
    float overheatTimer = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    /// Turns the stream on.
    void Shoot() override;

    bool IsShooting() const { return isShooting; }
    bool IsOverheated() const { return overheated; }

  private:
    void CheckForIsShooting();
    void CheckForOverHeating();
    void StopShooting();

    bool isShooting = false;
    /// Firing is blocked until the heat is back at 0.
    bool overheated = false;
};

}  // namespace sb
