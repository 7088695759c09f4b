#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

// The HUD's objective list: one row "objective_entry" per objective the rules hand
// over, matched by index or name, and the effects played on rows. Main thread.
class ObjectiveRows
{
public:
    struct Row
    {
        int32_t index = 0;
        std::string name;
        std::string description;
        std::string icon;
        int32_t first = 0;
        int32_t second = 0;
        bool completed = false;
    };

    struct PlayedEffect
    {
        std::string effect;
        std::string objective;
        float timeLeft = 0.0f;
    };

    // How long a played effect is drawn beside its row, seconds.
    static constexpr float kEffectLife = 1.0f;

    // Updates the row with the index or, failing that, the name; adds one otherwise.
    void Set(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
             int32_t first, int32_t second);
    // True the first time the named row is marked; false when already completed or absent.
    bool MarkCompleted(std::string_view name);
    // Plays the effect on the named row; false (nothing played) when no such row exists.
    bool PlayEffect(std::string_view effect, std::string_view objective);
    void Update(float seconds);
    void Clear();

    const Row* Find(std::string_view name) const;
    const std::vector<Row>& GetRows() const { return m_rows; }
    const std::vector<PlayedEffect>& GetEffects() const { return m_effects; }
    // The rows as the HUD draws them, one line each.
    std::string GetText() const;

private:
    Row* FindRow(std::string_view name);

    std::vector<Row> m_rows;
    std::vector<PlayedEffect> m_effects;
};

} // namespace zov
