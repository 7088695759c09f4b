#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
struct CameraMove;

// One step of the world's queue of scripted work: the base every kind derives from. A
// kind is made by CreateSequence from its registered type name, which the queue writer
// puts in front of the step's record. Not copyable; held by shared pointer.
class Sequence
{
public:
    Sequence() = default;
    virtual ~Sequence();

    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    // The camera flight the tactics camera plays while this step is the first unfinished
    // one; null for kinds without one.
    virtual CameraMove* GetCameraMove();

    // The base part: version 0, finished, skipped, name. A kind writes its body after
    // calling these first.
    virtual void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData.
    virtual void Read(InputArchive& archive);

    // Set by the consumer once the step is done; finished steps leave the queue's head.
    bool m_finished = false;
    // Set when the player skips the step; consumers cut it short.
    bool m_skipped = false;
    // Free label given by the pusher.
    std::string m_name;
    // The registered type name; set by CreateSequence, not part of the record.
    std::string m_type;
};

using SequencePtr = std::shared_ptr<Sequence>;
using SequenceCreator = std::unique_ptr<Sequence> (*)();

// Enters a kind in the program-wide sequence registry; a name already present keeps its
// first creator. Called from the start-up registries, never from static initialisers.
void RegisterSequenceType(const std::string& typeName, SequenceCreator creator);
// Empties the registry (tests and shut-down).
void ClearSequenceTypes();
// A new step of the registered kind with its type name set; null for an unknown name.
std::unique_ptr<Sequence> CreateSequence(const std::string& typeName);

} // namespace zov
