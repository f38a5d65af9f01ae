/*
 * Fixes the motif table: the order and names of the motifs, the parts each is drawn from, and the
 * set type that stores motifs as bits. Order is part of the contract, since a motif's index is
 * both its place in the list and its bit in a set. The part lists are checked for which ink they
 * use and in what sequence they are drawn.
 */
#include "geometry/motif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(Motif, AllInIndexOrderWithTheirNames) {
    const std::vector<std::string> expected = {
        "plain",    "quarter", "quarterDot", "arc",         "lens",     "eye",         "half",
        "halfPair", "circle",  "target",     "splitCircle", "triangle", "triangleDot", "bars",
        "band",     "arch",    "diamond",    "petals",      "truchet",  "truchetBand"};
    // The loop below indexes the expected names by motif index, so the sizes must agree first.
    ASSERT_EQ(allMotifs().size(), expected.size());
    for (int i = 0; i < motifCount; ++i) {
        Motif m = allMotifs()[i];
        EXPECT_EQ(motifIndex(m), i);
        EXPECT_EQ(motifName(m), expected[i]);
        EXPECT_EQ(motifNamed(expected[i]), m);
    }
    // Lookup is exact: a different case or an empty name finds nothing.
    EXPECT_EQ(motifNamed("Quarter"), std::nullopt);
    EXPECT_EQ(motifNamed(""), std::nullopt);
}

TEST(Motif, PatternsInOrder) {
    const std::array<Motif, 7> expected = {Motif::truchet, Motif::truchetBand, Motif::quarter,
                                           Motif::half,    Motif::triangle,    Motif::arc,
                                           Motif::lens};
    EXPECT_EQ(patternMotifs(), expected);
}

TEST(Motif, OnlySixMotifsUseTheSecondFigureInk) {
    const MotifSet expected{Motif::quarterDot, Motif::eye,         Motif::halfPair,
                            Motif::target,     Motif::splitCircle, Motif::triangleDot};
    // Collected from the parts themselves, so giving a motif its first b part, or removing its
    // last one, fails here.
    MotifSet usingB;
    for (Motif m : allMotifs())
        for (const Part& part : partsOf(m))
            if (part.role == Role::b) usingB.insert(m);
    EXPECT_EQ(usingB, expected);
    // And in each of them the b part is drawn last, over the a part.
    for (Motif m : allMotifs()) {
        if (expected.contains(m)) {
            EXPECT_EQ(partsOf(m).back().role, Role::b);
        }
    }
}

TEST(Motif, PartsAreTheSameConstantListOnEveryCall) {
    EXPECT_TRUE(partsOf(Motif::plain).empty());
    // Equal data pointers show that both calls return the same storage, not a list built anew.
    EXPECT_EQ(partsOf(Motif::petals).data(), partsOf(Motif::petals).data());
    EXPECT_EQ(partsOf(Motif::petals).size(), 4u);
    // The truchetBand radii are the doubles nearest to one and two thirds.
    auto ring = std::get<BandShape>(partsOf(Motif::truchetBand)[0].shape.value);
    EXPECT_EQ(ring.r0, 1.0 / 3.0);
    EXPECT_EQ(ring.r1, 2.0 / 3.0);
}

TEST(MotifSet, BitsByIndex) {
    MotifSet set{Motif::quarter, Motif::truchetBand};
    // Quarter has index 1 and truchetBand index 19, so the bits are 2 + 524288 = 524290.
    EXPECT_EQ(set.bits, (1u << 1) | (1u << 19));
    EXPECT_TRUE(set.contains(Motif::quarter));
    EXPECT_FALSE(set.contains(Motif::plain));
    set.insert(Motif::plain);
    EXPECT_EQ(set.bits & 1u, 1u);
    EXPECT_EQ(MotifSet{}.bits, 0u);
}

}  // namespace
}  // namespace orvane
