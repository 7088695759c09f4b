#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// One chunk of a rigid-character file: 8-byte header, then the payload.
struct IrcChunk
{
    std::string tag;
    uint8_t version = 0;
    std::string payload;
};

// Writes small rigid-character files for tests, benchmarks and fuzz seeds,
// independently of the reader. TwoBones() is a root bone with a body quad and
// an arm bone with an arm quad and an emitter; "idle" holds still, "wave"
// turns the arm 90 degrees, fires "swing" on its middle key and hides the arm
// on its last. The public fields let a test break one thing at a time.
// Header-only.
struct IrcFile
{
    IrcChunk irc{"IRC", 0, ""};
    uint8_t frameRate = 10;
    uint8_t actVersion = 4;
    std::vector<std::string> quadNames{"body", "arm_left.png"};
    std::vector<std::string> shapeNames{"body", "arm"};
    uint16_t armParent = 0;
    uint16_t quadBone = 1;
    uint16_t quadTexture = 1;
    uint16_t emitterBone = 1;
    uint16_t shapeBone = 0;
    uint16_t translationIndex = 1;
    uint16_t linearIndex = 1;
    uint32_t idleKeys = 2;
    // Translation of the arm bone and the size of its quad's texture region.
    float armX = 20.0f;
    // When not 0, the ACT payload is cut to that many bytes (declared size too).
    uint32_t cutAct = 0;
    // Off: "idle" is the only animation.
    bool wave = true;
    // Tags left out of Chunks().
    std::vector<std::string> skip;
    // The emitter's property list, key then value.
    std::vector<std::pair<std::string, std::string>> emitterProperties{{"Particle", "sparks"}};
    // The last key of "wave" hides the emitter as well as the arm.
    bool waveHidesEmitter = false;

    static IrcFile TwoBones() { return IrcFile(); }

    static void U16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
    static void U32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    static void F32(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    static void Text(std::string& out, const std::string& text)
    {
        U16(out, static_cast<uint16_t>(text.size()));
        out += text;
    }
    // Axis rows, then translation.
    static void Matrix12(std::string& out, const float (&linear)[9], float x, float y)
    {
        for (float v : linear) {
            F32(out, v);
        }
        F32(out, x);
        F32(out, y);
        F32(out, 0.0f);
    }

    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static constexpr float kQuarterTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

    std::vector<IrcChunk> Chunks() const
    {
        std::vector<IrcChunk> chunks;
        chunks.push_back(irc);
        chunks.push_back({"HEA", 0, std::string(1, static_cast<char>(frameRate))});

        IrcChunk tex{"TEX", 0, ""};
        U16(tex.payload, 2);
        Text(tex.payload, "Parts/body");
        Text(tex.payload, "Parts/arm");
        chunks.push_back(tex);

        IrcChunk bon{"BON", 0, ""};
        U16(bon.payload, 2);
        U16(bon.payload, 0);
        Text(bon.payload, "root");
        U16(bon.payload, armParent);
        Text(bon.payload, "arm");
        chunks.push_back(bon);

        IrcChunk qua{"QUA", 1, ""};
        U16(qua.payload, static_cast<uint16_t>(quadNames.size()));
        for (size_t q = 0; q < quadNames.size(); ++q) {
            U16(qua.payload, q == 0 ? 0 : quadBone);
            U16(qua.payload, q == 0 ? 0 : quadTexture);
            Text(qua.payload, quadNames[q]);
            Matrix12(qua.payload, kIdentity, q == 0 ? 0.0f : 10.0f, 0.0f);
        }
        chunks.push_back(qua);

        IrcChunk emp{"EMP", 0, ""};
        U16(emp.payload, 1);
        U16(emp.payload, emitterBone);
        Text(emp.payload, "spark");
        Matrix12(emp.payload, kIdentity, 0.0f, 0.0f);
        emp.payload += static_cast<char>(emitterProperties.size());
        for (const auto& [key, value] : emitterProperties) {
            Text(emp.payload, key);
            Text(emp.payload, value);
        }
        chunks.push_back(emp);

        IrcChunk sha{"SHA", 0, ""};
        U16(sha.payload, static_cast<uint16_t>(shapeNames.size()));
        for (const std::string& name : shapeNames) {
            Text(sha.payload, name);
            U16(sha.payload, shapeBone);
            U16(sha.payload, 2);
            for (float v : {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f}) {
                F32(sha.payload, v);
            }
        }
        chunks.push_back(sha);

        // Translations: zero, the arm's lift, the arm's rest; linears: identity, quarter turn.
        IrcChunk tra{"TRA", 0, ""};
        U16(tra.payload, 3);
        U16(tra.payload, 2);
        for (float v : {0.0f, 0.0f, 0.0f, 0.0f, -5.0f, 0.0f, armX, 0.0f, 0.0f}) {
            F32(tra.payload, v);
        }
        for (float v : kIdentity) {
            F32(tra.payload, v);
        }
        for (float v : kQuarterTurn) {
            F32(tra.payload, v);
        }
        chunks.push_back(tra);

        chunks.push_back(Act());

        std::vector<IrcChunk> kept;
        for (const IrcChunk& chunk : chunks) {
            bool skipped = false;
            for (const std::string& tag : skip) {
                skipped = skipped || (chunk.tag == tag && chunk.tag != "IRC");
            }
            if (!skipped) {
                kept.push_back(chunk);
            }
        }
        return kept;
    }

    // One bone's pose in the ACT version's form; translation t and linear l
    // name the TRA pools' entries.
    void Pose(std::string& out, uint16_t t, uint16_t l) const
    {
        if (actVersion >= 3) {
            U16(out, t);
            U16(out, l);
            return;
        }
        const float translations[3][2] = {{0.0f, 0.0f}, {0.0f, -5.0f}, {armX, 0.0f}};
        const float(&linear)[9] = l == 0 ? kIdentity : kQuarterTurn;
        const float x = t < 3 ? translations[t][0] : 0.0f;
        const float y = t < 3 ? translations[t][1] : 0.0f;
        if (actVersion == 0) {
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    F32(out, linear[row * 3 + col]);
                }
                F32(out, 0.0f);
            }
            F32(out, x);
            F32(out, y);
            F32(out, 0.0f);
            F32(out, 1.0f);
        } else {
            Matrix12(out, linear, x, y);
        }
    }

    IrcChunk Act() const
    {
        const bool emitters = actVersion >= 2 || !Skipped("EMP");
        const size_t parts = quadNames.size() + (emitters ? 1 : 0);
        auto key = [&](std::string& out, uint16_t armT, uint16_t armL, bool armHidden, const std::string& event) {
            Pose(out, 0, 0);
            Pose(out, armT, armL);
            for (size_t p = 0; p < parts; ++p) {
                const bool hidden = p == 1 || (waveHidesEmitter && p == quadNames.size());
                out += (armHidden && hidden) ? '\1' : '\0';
            }
            if (actVersion >= 4) {
                Text(out, event);
            }
        };
        IrcChunk act{"ACT", actVersion, ""};
        U16(act.payload, wave ? 2 : 1);
        Text(act.payload, "idle");
        U16(act.payload, static_cast<uint16_t>(idleKeys));
        for (uint32_t k = 0; k < idleKeys; ++k) {
            key(act.payload, 2, 0, false, "");
        }
        if (wave) {
            Text(act.payload, "wave");
            U16(act.payload, 3);
            key(act.payload, 2, 0, false, "");
            key(act.payload, translationIndex, linearIndex, false, "swing");
            key(act.payload, 1, 1, true, "");
        }
        if (cutAct != 0 && cutAct < act.payload.size()) {
            act.payload.resize(cutAct);
        }
        return act;
    }

    bool Skipped(const std::string& tag) const
    {
        for (const std::string& s : skip) {
            if (s == tag) {
                return true;
            }
        }
        return false;
    }

    static std::string Join(const std::vector<IrcChunk>& chunks)
    {
        std::string out;
        for (const IrcChunk& chunk : chunks) {
            out += chunk.tag.substr(0, 3);
            out += static_cast<char>(chunk.version);
            U32(out, static_cast<uint32_t>(chunk.payload.size()));
            out += chunk.payload;
        }
        return out;
    }

    std::string Bytes() const { return Join(Chunks()); }
};

} // namespace zov::test
