#pragma once

#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class UserInput;
class WorldState;
struct ActionContext;
struct FrameTime;

// A pick among a few target entities (the ones beside an actor for a melee): their ids
// with the tiles they stand on, a selection and its confirmation. Driven by the tactics
// cursor, the pointer, the action button or the AI. Targets that no longer exist keep
// their id but get no tile, so they can never be selected by tile. Main thread only.
class ActionTargetList
{
public:
    ActionTargetList();
    virtual ~ActionTargetList();

    // Copies ids (unless they are this list's own), rebuilds the tiles from the
    // entities that still exist and clears selection, confirmation and surround.
    void BuildTargets(const std::vector<uint32_t>& ids, ActionContext& context);
    // The selected action's input: cursor, pointer and confirmation. True when used.
    bool HandleTargetInput(UserInput& input, ActionContext& context, const FrameTime& time);
    // Moves the cursor to the target under a moving pointer (the nearest bounds centre).
    void SelectUnderPointer(UserInput& input, ActionContext& context);
    // A first click on a target selects it, a second one confirms it.
    bool ConfirmAtCursor(ActionContext& context);
    // Selects the first target standing on tile; false when it was already selected or
    // there is none.
    bool SelectAtTile(const iVector2& tile, ActionContext& context);
    // With nothing selected: the nearest target, those behind the actor counting 10 more.
    bool AutoSelect(ActionContext& context);
    void SetSelection(uint32_t id, bool confirmed);
    void SetMode(bool surround, bool confirmed);
    uint32_t GetSelectedId() const { return m_selectedId; }
    // The selection once confirmed, else 0.
    uint32_t GetConfirmedId() const { return m_confirmed ? m_selectedId : 0; }
    void ResetCursor(ActionContext& context);

    // Index-aligned: a target's tile, or a tile no entity stands on when it is gone.
    std::vector<uint32_t> m_targetIds;
    std::vector<iVector2> m_targetTiles;
    uint32_t m_selectedId = 0;
    bool m_confirmed = false;
    bool m_surround = false;
};

} // namespace zov
