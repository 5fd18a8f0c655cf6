// The reference serializer's side of the save-file interop tests.
//   SavePeer write FIELDS OUT   writes a save from "name=value" lines (missing weapon: "pistol=null")
//   SavePeer read SAVE FIELDS   reads a save and writes its fields as "name=value" lines
//   SavePeer other OUT          writes a graph whose root is another class
//   SavePeer bench N SAVE       times N serializations and N deserializations of the record in SAVE
// Weapon fields are "pistol.level=3"; enumerations and floats as numbers (floats round-trip).
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class SavePeer {
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;
    static readonly string[] Weapons = { "pistol", "shotgun", "rifle" };

    static int Main(string[] args) {
        try {
            switch (args[0]) {
                case "write": Write(Parse(args[1]), args[2]); return 0;
                case "read": Print(Read(args[1]), args[2]); return 0;
                case "other": WriteOther(args[1]); return 0;
                case "bench": Bench(int.Parse(args[1], Inv), Read(args[2])); return 0;
            }
            Console.Error.WriteLine("unknown mode " + args[0]);
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }

    static Dictionary<string, string> Lines(string path) {
        var fields = new Dictionary<string, string>();
        foreach (var line in File.ReadAllLines(path, new UTF8Encoding(false))) {
            int cut = line.IndexOf('=');
            if (cut > 0) fields[line.Substring(0, cut)] = line.Substring(cut + 1);
        }
        return fields;
    }

    static WeaponStats ParseWeapon(Dictionary<string, string> f, string name) {
        if (f.ContainsKey(name) && f[name] == "null") return null;
        return new WeaponStats {
            weaponType = (WeaponType)int.Parse(f[name + ".weaponType"], Inv),
            level = int.Parse(f[name + ".level"], Inv),
            damage = float.Parse(f[name + ".damage"], Inv),
            magazineSize = int.Parse(f[name + ".magazineSize"], Inv),
            rateOfFire = float.Parse(f[name + ".rateOfFire"], Inv),
        };
    }

    // Equal strings are interned so that they share one object, as literals in the game do.
    static string Text(Dictionary<string, string> f, string name) { return string.Intern(f[name]); }

    static PlayerSaveState Parse(string path) {
        var f = Lines(path);
        return new PlayerSaveState {
            pistol = ParseWeapon(f, "pistol"),
            shotgun = ParseWeapon(f, "shotgun"),
            rifle = ParseWeapon(f, "rifle"),
            unlockedPistol = f["unlockedPistol"] == "1",
            unlockedShotgun = f["unlockedShotgun"] == "1",
            unlockedRIfle = f["unlockedRIfle"] == "1",
            unlockedFlamethrower = f["unlockedFlamethrower"] == "1",
            currentCheckpoint = Text(f, "currentCheckpoint"),
            currentLevel = Text(f, "currentLevel"),
            previousLevel = Text(f, "previousLevel"),
            currentWorld = Text(f, "currentWorld"),
            isDead = f["isDead"] == "1",
            lastSelectedWeapon = (WeaponType)int.Parse(f["lastSelectedWeapon"], Inv),
            totalPistolAmmo = int.Parse(f["totalPistolAmmo"], Inv),
            totalRifleAmmo = int.Parse(f["totalRifleAmmo"], Inv),
            totalShotgunAmmo = int.Parse(f["totalShotgunAmmo"], Inv),
            loadedPistolAmmo = int.Parse(f["loadedPistolAmmo"], Inv),
            loadedRifleAmmo = int.Parse(f["loadedRifleAmmo"], Inv),
            loadedShotgunAmmo = int.Parse(f["loadedShotgunAmmo"], Inv),
            health = float.Parse(f["health"], Inv),
            isRespawn = f["isRespawn"] == "1",
            difficulty = int.Parse(f["difficulty"], Inv),
        };
    }

    static void Write(PlayerSaveState s, string path) {
        using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, s);
    }

    static void WriteOther(string path) {
        using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, new SettingsState());
    }

    static PlayerSaveState Read(string path) {
        using (var file = File.OpenRead(path)) return (PlayerSaveState)new BinaryFormatter().Deserialize(file);
    }

    static string B(bool b) { return b ? "1" : "0"; }
    static string F(float x) { return x.ToString("R", Inv); }

    static void Print(PlayerSaveState s, string path) {
        var o = new StringBuilder();
        var entries = new[] { s.pistol, s.shotgun, s.rifle };
        for (int i = 0; i < 3; ++i) {
            var w = entries[i];
            if (w == null) { o.Append(Weapons[i] + "=null\n"); continue; }
            o.Append(Weapons[i] + ".weaponType=" + (int)w.weaponType + "\n");
            o.Append(Weapons[i] + ".level=" + w.level + "\n");
            o.Append(Weapons[i] + ".damage=" + F(w.damage) + "\n");
            o.Append(Weapons[i] + ".magazineSize=" + w.magazineSize + "\n");
            o.Append(Weapons[i] + ".rateOfFire=" + F(w.rateOfFire) + "\n");
        }
        o.Append("unlockedPistol=" + B(s.unlockedPistol) + "\n");
        o.Append("unlockedShotgun=" + B(s.unlockedShotgun) + "\n");
        o.Append("unlockedRIfle=" + B(s.unlockedRIfle) + "\n");
        o.Append("unlockedFlamethrower=" + B(s.unlockedFlamethrower) + "\n");
        o.Append("currentCheckpoint=" + s.currentCheckpoint + "\n");
        o.Append("currentLevel=" + s.currentLevel + "\n");
        o.Append("previousLevel=" + s.previousLevel + "\n");
        o.Append("currentWorld=" + s.currentWorld + "\n");
        o.Append("isDead=" + B(s.isDead) + "\n");
        o.Append("lastSelectedWeapon=" + (int)s.lastSelectedWeapon + "\n");
        o.Append("totalPistolAmmo=" + s.totalPistolAmmo + "\n");
        o.Append("totalRifleAmmo=" + s.totalRifleAmmo + "\n");
        o.Append("totalShotgunAmmo=" + s.totalShotgunAmmo + "\n");
        o.Append("loadedPistolAmmo=" + s.loadedPistolAmmo + "\n");
        o.Append("loadedRifleAmmo=" + s.loadedRifleAmmo + "\n");
        o.Append("loadedShotgunAmmo=" + s.loadedShotgunAmmo + "\n");
        o.Append("health=" + F(s.health) + "\n");
        o.Append("isRespawn=" + B(s.isRespawn) + "\n");
        o.Append("difficulty=" + s.difficulty + "\n");
        File.WriteAllText(path, o.ToString(), new UTF8Encoding(false));
    }

    // Prints "serialize_ns=X" and "deserialize_ns=Y", per operation, after a warm-up.
    static void Bench(int n, PlayerSaveState s) {
        var formatter = new BinaryFormatter();
        var stream = new MemoryStream();
        for (int i = 0; i < n / 10 + 1; ++i) { stream.SetLength(0); formatter.Serialize(stream, s); }
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) { stream.SetLength(0); formatter.Serialize(stream, s); }
        double serialize = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        for (int i = 0; i < n / 10 + 1; ++i) { stream.Position = 0; formatter.Deserialize(stream); }
        clock.Restart();
        for (int i = 0; i < n; ++i) { stream.Position = 0; formatter.Deserialize(stream); }
        double deserialize = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        Console.WriteLine("serialize_ns=" + serialize.ToString("F1", Inv));
        Console.WriteLine("deserialize_ns=" + deserialize.ToString("F1", Inv));
    }
}
