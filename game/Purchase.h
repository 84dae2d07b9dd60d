#pragma once
#include <cstdint>

// How every shop of the game sells: the price against the money (equal is enough), the price
// paid, the thing owned, all of it saved in the frame it happened, and the "Bought" note. Too
// little money changes nothing and tells the player so (the money message).
namespace Purchase {

enum class Terms {
    Cash,    // refused without the money
    Credit,  // sold all the same: the money may go below zero (food is never refused)
};

// True when the money covers `price` on these terms; else posts the money message.
bool CanPay(std::int32_t price, Terms terms = Terms::Cash);

// Takes the price from the money and counts it as spent.
void Pay(std::int32_t price);

// Saves the purchase with the money it cost, in this frame, and tells the player it is theirs.
void Complete();

// The whole sale. `own` hands over what was bought and writes the shop's own saved keys; it runs
// only once the price is paid. True when sold.
template <class Own>
bool Buy(std::int32_t price, Own&& own, Terms terms = Terms::Cash) {
    if (!CanPay(price, terms)) return false;
    Pay(price);
    own();
    Complete();
    return true;
}

}  // namespace Purchase
