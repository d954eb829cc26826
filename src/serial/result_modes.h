#pragma once
// The TA's own result-code modes: what the link owner found when it connected (or learnt
// since from a listing or a write), and gives back to the TA when it leaves it.
namespace m2 {

struct ResultModes {
  int resultCodesWereOn = 1;  // the TA sent result codes (ATQ0)
  int verboseWasOn = 1;       // in words (ATV1), not as numbers
};

}  // namespace m2
