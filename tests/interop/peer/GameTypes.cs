// The save classes as the original game declares them. Compiled into a library named
// Assembly-CSharp, so that the serializer writes the same library name the game's files carry.
using System;

[Serializable]
public enum WeaponType { Pistol, Shotgun, Rifle, Mele, Flamethrower }

[Serializable]
public class WeaponStats {
    public WeaponType weaponType;
    public int level;
    public float damage;
    public int magazineSize;
    public float rateOfFire;
}

[Serializable]
public class PlayerSaveState {
    public WeaponStats pistol = new WeaponStats();
    public WeaponStats shotgun = new WeaponStats();
    public WeaponStats rifle = new WeaponStats();
    public bool unlockedPistol;
    public bool unlockedShotgun;
    public bool unlockedRIfle;
    public bool unlockedFlamethrower;
    public string currentCheckpoint = "";
    public string currentLevel = "";
    public string previousLevel = "";
    public string currentWorld = "";
    public bool isDead;
    public WeaponType lastSelectedWeapon = WeaponType.Mele;
    public int totalPistolAmmo;
    public int totalRifleAmmo;
    public int totalShotgunAmmo;
    public int loadedPistolAmmo;
    public int loadedRifleAmmo;
    public int loadedShotgunAmmo;
    public float health;
    public bool isRespawn;
    public int difficulty = 1;
}

// Another serializable class, for the "root of another class" case.
[Serializable]
public class SettingsState {
    public int volume;
    public string name = "";
}
