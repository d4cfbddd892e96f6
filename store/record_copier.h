#pragma once
// The copier that re-encodes a record of an older datafile: one interpreter over step lists
// kept as data (datafile_conversion_tables.cpp). It reads a copy of the old bytes in the
// file's version and byte order, aligned and ordered as the typed stream readers would, and
// writes the current form into a buffer that grows as the record widens, which then
// replaces the block's bytes. Each step reads a field in its old form and writes it in the
// current form; a step may be gated by the input's version and byte order, keep what it
// read in a register of the run, or convert a block whose id the field holds.
//
// A record whose input ends before its steps do, or that holds reals of a size that fits no
// count, is damage not repaired: the record is left as it was (or the field -1), and the
// damage flags say so.

#include <cstdint>
#include <span>

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

enum class CopyOp : uint8_t {
  // Copies, old form to current form.
  B, W, L, Cnt, R, D, Rect, Bytes, A8, A4,
  // Writes the step's value in the field's width; nothing is read.
  PutB, PutW, PutL,
  // Reads into the step's register; nothing is written.
  GetB, GetW, GetL, GetCnt,
  // Writes the step's register.
  PutRegB, PutRegW, PutRegL,
  // Reads and drops: a value, a cell id (the cell released), a block id (the block freed).
  DropB, DropW, DropL, DropCnt, DropCell, DropBlock,
  // Block ids, copied, whose blocks are converted (see the table of the record copier).
  IBlk, WBlk, LBlk, DBlk, FreeIdBlk, BlockListBlk,
  // WBlk whose block is then sized to twice the register.
  WBlkSized,
  // The sub-list, inline, sharing the run's registers.
  Call,
  // The sub-list as many times as the step's value, or as the register when it has one.
  Repeat,
  // The sub-list when the register equals the value.
  When,
  // The sub-list over a fixed area of value bytes: the input is skipped and the output
  // padded to the area's end.
  Area,
  // The block whose id the register holds converted in place (ConvertBlockRecord, value the
  // limit) by the sub-list repeated count-register times; a register of -1 runs it once.
  ConvertAt,
  // The block whose id the register holds recoded (RecodeBlock) as count-register items of
  // the sub-list, value bytes each.
  RecodeAt,
  // A named adjustment of the registers or of the object being converted.
  Adjust,
};

enum class CopyGate : uint8_t {
  Always,
  Below,           // input version below a
  From,            // a or later
  Between,         // a up to b - 1
  Foreign,         // the other platform
  BelowOrForeign,  // below a, or the other platform
  NotCurrentFrom,  // a or later, and not a current file
  CurrentFile,     // version 46 of this platform
};

struct CopyStep;
using CopyList = std::span<const CopyStep>;

struct CopyRegisters;
using CopyAdjustment = void (*)(CopyRegisters& registers);

struct CopyStep {
  CopyOp op = CopyOp::B;
  CopyGate gate = CopyGate::Always;
  int16_t a = 0;
  int16_t b = 0;
  int32_t value = 0;
  int8_t reg = -1;    // the register a read keeps its value in, -1 none
  int8_t count = -1;  // the register of a count, -1 none
  CopyList steps{};
  CopyAdjustment adjust = nullptr;
};

inline constexpr int kCopyRegisterCount = 8;

struct CopyRegisters {
  int32_t values[kCopyRegisterCount] = {};
  CellId object = kNoCell;  // the object whose record is converted
};

// The outcome of one copier run.
struct CopyOutcome {
  bool cutShort = false;   // the input ended before the steps did
  bool badReals = false;   // a block of reals had a size that fits no count
};

// Converts the block in place: a block of at most inputLimit bytes is re-encoded by the
// list, run once with the registers given, and set to the bytes written (the output starts
// at outputLimit bytes and grows when a record widens past it). A larger block, or one cut
// short, is left as it was and marked damaged and not repaired. False when the block was
// left; true, doing nothing, for a block id that names no block.
bool ConvertBlockRecord(BlockId block, int32_t inputLimit, int32_t outputLimit, CopyList steps,
                        const CopyRegisters& registers);
// The block re-encoded through a second block of targetSize bytes (grown as needed), whose
// bytes then replace the block's; records of any length. As ConvertBlockRecord otherwise.
bool RecodeBlock(BlockId block, int32_t targetSize, CopyList steps,
                 const CopyRegisters& registers);

// The buffers the copier keeps from record to record, freed when a conversion ends; the
// reset forgets them, as start-up finds no handles.
void FreeCopierBuffers();
void ResetCopierState();

// Whether the gate opens for the input stream's version and byte order.
bool CopyGateOpen(CopyGate gate, int16_t a, int16_t b);
// The input is of the other platform.
bool ForeignInput();
int32_t InputVersion();

// Constructors for the tables, so that a list reads like its source.
namespace copy {

constexpr CopyStep Op(CopyOp op) { return CopyStep{.op = op}; }
constexpr CopyStep B() { return Op(CopyOp::B); }
constexpr CopyStep W() { return Op(CopyOp::W); }
constexpr CopyStep L() { return Op(CopyOp::L); }
constexpr CopyStep Cnt() { return Op(CopyOp::Cnt); }
constexpr CopyStep R() { return Op(CopyOp::R); }
constexpr CopyStep D() { return Op(CopyOp::D); }
constexpr CopyStep Rect() { return Op(CopyOp::Rect); }
constexpr CopyStep A8() { return Op(CopyOp::A8); }
constexpr CopyStep A4() { return Op(CopyOp::A4); }
constexpr CopyStep IBlk() { return Op(CopyOp::IBlk); }
constexpr CopyStep WBlk() { return Op(CopyOp::WBlk); }
constexpr CopyStep LBlk() { return Op(CopyOp::LBlk); }
constexpr CopyStep DBlk() { return Op(CopyOp::DBlk); }
constexpr CopyStep FreeIdBlk() { return Op(CopyOp::FreeIdBlk); }
constexpr CopyStep BlockListBlk() { return Op(CopyOp::BlockListBlk); }
constexpr CopyStep DropB() { return Op(CopyOp::DropB); }
constexpr CopyStep DropW() { return Op(CopyOp::DropW); }
constexpr CopyStep DropL() { return Op(CopyOp::DropL); }
constexpr CopyStep DropCnt() { return Op(CopyOp::DropCnt); }
constexpr CopyStep DropCell() { return Op(CopyOp::DropCell); }
constexpr CopyStep DropBlock() { return Op(CopyOp::DropBlock); }
constexpr CopyStep Bytes(int32_t n) { return CopyStep{.op = CopyOp::Bytes, .value = n}; }
constexpr CopyStep PutB(int32_t x) { return CopyStep{.op = CopyOp::PutB, .value = x}; }
constexpr CopyStep PutW(int32_t x) { return CopyStep{.op = CopyOp::PutW, .value = x}; }
constexpr CopyStep PutL(int32_t x) { return CopyStep{.op = CopyOp::PutL, .value = x}; }
// A copy or a read that keeps its value in register r.
constexpr CopyStep Keep(CopyStep step, int8_t r) {
  step.reg = r;
  return step;
}
constexpr CopyStep Get(CopyOp op, int8_t r) { return CopyStep{.op = op, .reg = r}; }
constexpr CopyStep PutReg(CopyOp op, int8_t r) { return CopyStep{.op = op, .reg = r}; }
constexpr CopyStep DBlkOf(int8_t countRegister) {
  return CopyStep{.op = CopyOp::DBlk, .count = countRegister};
}
constexpr CopyStep WBlkSized(int8_t countRegister) {
  return CopyStep{.op = CopyOp::WBlkSized, .count = countRegister};
}
constexpr CopyStep Call(CopyList steps) { return CopyStep{.op = CopyOp::Call, .steps = steps}; }
constexpr CopyStep Repeat(int32_t n, CopyList steps) {
  return CopyStep{.op = CopyOp::Repeat, .value = n, .steps = steps};
}
constexpr CopyStep When(int8_t r, int32_t x, CopyList steps) {
  return CopyStep{.op = CopyOp::When, .value = x, .reg = r, .steps = steps};
}
constexpr CopyStep Area(int32_t bytes, CopyList steps) {
  return CopyStep{.op = CopyOp::Area, .value = bytes, .steps = steps};
}
constexpr CopyStep ConvertAt(int8_t blockRegister, int8_t countRegister, int32_t limit,
                             CopyList steps) {
  return CopyStep{.op = CopyOp::ConvertAt, .value = limit, .reg = blockRegister,
                  .count = countRegister, .steps = steps};
}
constexpr CopyStep RecodeAt(int8_t blockRegister, int8_t countRegister, int32_t itemBytes,
                            CopyList steps) {
  return CopyStep{.op = CopyOp::RecodeAt, .value = itemBytes, .reg = blockRegister,
                  .count = countRegister, .steps = steps};
}
constexpr CopyStep Adjust(CopyAdjustment adjust) {
  return CopyStep{.op = CopyOp::Adjust, .adjust = adjust};
}

constexpr CopyStep Gated(CopyGate gate, int16_t a, CopyStep step) {
  step.gate = gate;
  step.a = a;
  return step;
}
constexpr CopyStep Below(int16_t v, CopyStep step) { return Gated(CopyGate::Below, v, step); }
constexpr CopyStep From(int16_t v, CopyStep step) { return Gated(CopyGate::From, v, step); }
constexpr CopyStep Between(int16_t p, int16_t q, CopyStep step) {
  step = Gated(CopyGate::Between, p, step);
  step.b = q;
  return step;
}
constexpr CopyStep Foreign(CopyStep step) { return Gated(CopyGate::Foreign, 0, step); }
constexpr CopyStep BelowOrForeign(int16_t v, CopyStep step) {
  return Gated(CopyGate::BelowOrForeign, v, step);
}
constexpr CopyStep NotCurrentFrom(int16_t v, CopyStep step) {
  return Gated(CopyGate::NotCurrentFrom, v, step);
}
constexpr CopyStep CurrentFile(CopyStep step) { return Gated(CopyGate::CurrentFile, 0, step); }

}  // namespace copy

}  // namespace korvel
