#!/usr/bin/env python3
"""Writes numeric/generator_reference.inc: the first deviates of the ULTRA and Mother of All
generators after a reset or a seed, from an independent transcription of the two
generators, for numeric/random_generators_test.cpp.

    python3 scripts/make_generator_reference.py > numeric/generator_reference.inc

Each row is {kind, seeded, seed, {deviates...}, state word after them}; seeded 0 means
after the reset alone. The deviates are exact hexadecimal doubles.
"""

MASK32 = 0xFFFFFFFF
DRAWS = 8


class Ultra:
    def __init__(self, s1, s2):
        cong = (2 * s1 + 1) & MASK32
        shr = s2 & MASK32
        self.x = []
        for _ in range(37):
            word = 0
            for _ in range(32):
                cong = (cong * 69069) & MASK32
                shr ^= shr >> 15
                shr ^= (shr << 17) & MASK32
                word = (word >> 1) | ((cong ^ shr) & 0x80000000)
            self.x.append(word)
        self.cong = cong
        self.borrow = 0
        self.out = []

    @classmethod
    def seeded(cls, seed):
        s = seed & MASK32
        if (s & 0xFFFF) == 0 or (s >> 16) == 0:
            s = (s + 0x7FFFFFFF) & MASK32
        return cls(s & 0xFFFF, s >> 16)

    def word(self):
        if not self.out:
            for i in range(37):
                a = self.x[(i + 13) % 37]
                b = self.x[i] + self.borrow
                self.x[i] = (a - b) & MASK32
                self.borrow = 1 if a < b else 0
            self.out = []
            for i in range(37):
                self.cong = (self.cong * 69069) & MASK32
                self.out.append(self.x[i] ^ self.cong)
        return self.out.pop(0)

    def uniform(self):
        w1 = self.word()
        w2 = self.word()
        return ((w2 & 0x7FFFFFFF) + w1 * 2.0**-32) * 2.0**-31

    def state_word(self):
        return self.cong >> 1


def signed16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


class Mother:
    A = [1941, 1860, 1812, 1776, 1492, 1215, 1066, 12013]
    B = [1111, 2222, 3333, 4444, 5555, 6666, 7777, 9272]

    def __init__(self):
        self.m1 = [0] * 10
        self.m2 = [0] * 10
        self.start = True

    def draw(self, seed_word):
        if self.start:
            v = seed_word & 0xFFFF
            number = seed_word & 0x7FFFFFFF
            values = []
            for _ in range(18):
                number = 30903 * v + (number >> 16)
                v = number & 0xFFFF
                values.append(v)
            self.m1[0:9] = values[0:9]
            self.m2[0:9] = values[9:18]
            self.m1[0] &= 0x7FFF
            self.m2[0] &= 0x7FFF
            self.start = False
        words = []
        for m, mult in ((self.m1, self.A), (self.m2, self.B)):
            m[2:10] = m[1:9]
            total = signed16(m[0]) + sum(c * signed16(m[i + 2]) for i, c in enumerate(mult))
            total &= MASK32
            m[0] = total >> 16
            m[1] = total & 0xFFFF
            words.append(m[1])
        word = ((words[0] << 16) + signed16(words[1])) & MASK32
        return word, word / 4294967295.0


def row(kind, seeded, seed, deviates, state):
    values = ", ".join(v.hex() for v in deviates)
    return "{%d, %d, %d, {%s}, %du}," % (kind, seeded, seed, values, state)


rows = []
ultra = Ultra(1234567, 7654321)
rows.append(row(1, 0, 0, [ultra.uniform() for _ in range(DRAWS)], ultra.state_word()))
for seed in (12345, 65536, 0x00010001, -5, 2147483647):
    ultra = Ultra.seeded(seed)
    rows.append(row(1, 1, seed, [ultra.uniform() for _ in range(DRAWS)], ultra.state_word()))
for seed in (12345, -7, 0x7FFF8000, 99999999):
    mother = Mother()
    mother.draw(seed & MASK32)
    deviates = [mother.draw(0)[1] for _ in range(DRAWS)]
    rows.append(row(2, 1, seed, deviates, mother.draw(0)[0]))

print("// The first deviates of the ULTRA and Mother of All generators, made by")
print("// scripts/make_generator_reference.py; do not edit.")
for r in rows:
    print(r)
