#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace zov {

class Random;

using DeckExclusions = std::unordered_set<std::string>;

// A shuffled deck of names that belongs to the campaign and is saved with it: a name
// comes up again only after the deck has been drawn through. The back of the card list
// is drawn first. Subclasses say where a full deck's cards come from.
class PersistentDeck
{
public:
    virtual ~PersistentDeck();

    // Replaces the cards with a full deck, shuffled with random.
    virtual void Refill(Random& random) = 0;

    // Removes and returns the last card not in excluded. A deck without such a card is
    // refilled, at most twice; after that the result is "" and the deck stays full.
    // When chance is given it is divided by the number of cards that could be drawn.
    std::string Draw(Random& random, const DeckExclusions& excluded, float* chance);

    // Fisher-Yates with the campaign's generator, so decks replay with its state.
    void Shuffle(Random& random);

    const std::vector<std::string>& GetCards() const { return m_cards; }
    void SetCards(std::vector<std::string> cards) { m_cards = std::move(cards); }

protected:
    PersistentDeck() = default;
    PersistentDeck(const PersistentDeck&) = default;
    PersistentDeck(PersistentDeck&&) = default;
    PersistentDeck& operator=(const PersistentDeck&) = default;
    PersistentDeck& operator=(PersistentDeck&&) = default;

    std::vector<std::string> m_cards;
};

// The cards joined by ", ".
std::string JoinCards(const std::vector<std::string>& cards);

} // namespace zov
