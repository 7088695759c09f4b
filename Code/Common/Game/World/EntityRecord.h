#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zov {

class CurveTimer;
class Entity;
class GameObject;
class InputArchive;

// Reads a fade timer kept by version-0 records as its 16-byte memory image: the
// started flag and three bytes of padding, remaining, duration, and the curve as 4
// bytes. Field by field, so the flag byte is checked like any bool and the padding is
// never looked at. Throws InputArchive::CorruptData.
// Seconds an object takes to fade in or out unless told otherwise.
constexpr float kDefaultFadeTime = 0.8f;

void ReadFadeTimerVersion0(InputArchive& archive, CurveTimer& timer);

// Refuse a value read from a record that Box2D or the drawing code would choke on
// ("Invalid entity motion", "Invalid entity scale").
void CheckFiniteMotion(InputArchive& archive, float value);
void CheckFiniteMotion(InputArchive& archive, const fpVector2& value);
void CheckFiniteScale(InputArchive& archive, const fpVector2& scale);

// Whether the entity stream writes entity: never projectiles and world texts, which
// live only during a turn; effects only when marked saved; every other class.
bool IsSavedEntity(const Entity& entity);

// The object the entity stream makes for a saved game object (type 1) before it reads
// the record: subkind 0 the class its GameObjectDefinition gives, subkind 1 an Actor
// of its ActorDefinition. Throws InputArchive::CorruptData for an unknown name
// ("Invalid game object definition", "Invalid actor definition") or subkind ("Invalid
// game object type").
std::unique_ptr<GameObject> CreateSavedGameObject(InputArchive& archive, int32_t subkind,
                                                  std::string_view definitionName);

} // namespace zov
