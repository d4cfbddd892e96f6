// The routes that read objects rather than values: names, texts and categories of objects,
// socket chains, references and lists of them, case attributes, and the built-ins that read
// the environment.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/file_specs.h"
#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/case_attributes.h"
#include "lang/case_operations.h"
#include "lang/element_access.h"
#include "lang/environment.h"
#include "lang/exclusion_masks.h"
#include "lang/language_services.h"
#include "lang/list_building.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/front_window.h"
#include "store/object_accessors.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/socket_chains.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr const char* kLibraryTemplateEnding = ".vsk";

bool IsWindowOrIcon(CellId cell) {
  return IsLiveCell(cell) && GetCellKind(cell) == CellKind::KindIconObject;
}

bool WrongKind() {
  PostError(kUnknownOperandKindError);
  return false;
}

bool MissingConstant(CellId* out) { return RetainConstantCell(kConstantMissing, out); }

// The object's own reference, or the missing value when there is none.
bool ReferenceOrMissing(bool found, CellId object, CellId* out) {
  return found ? GetObjectReference(object, out) : MissingConstant(out);
}

bool CaseCountOfRelation(CellId object, int32_t* count) {
  OwnedValue relation;
  return RelationOfObject(object, relation.out()) && GetRelationCaseCount(relation.id(), count);
}

// A text vector of the display name of each object of the reference list.
bool NamesOfReferences(CellId list, CellId* out) {
  std::vector<CellId> references;
  if (!ReadListElements(list, &references)) return false;
  TextVector names;
  if (!NewTextVector(0, &names)) return false;
  for (const CellId reference : references) {
    CountedString name;
    CellId object = kNoCell;
    if (IsLiveCell(reference) && ObjectOfValue(reference, &object)) GetDisplayName(object, &name);
    if (!AppendTextVectorItem(&names, name)) {
      FreeTextVector(names);
      return false;
    }
  }
  return TextVectorResult(names, out);
}

// The value's text, upper-cased when asked.
bool TextOfValue(CellId value, bool upper, CountedString* out) {
  if (!ValueToText(value, out)) return false;
  if (upper) UpperCaseCountedString(out);
  return true;
}

}  // namespace

bool RouteTextOf(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  return IsWindowOrIcon(argument) ? TextOfObject(argument, out) : WrongKind();
}

bool RouteNameOf(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  CountedString name;
  GetDisplayName(argument, &name);
  return NewStringCellFromPString(name, out);
}

bool RouteNumCats(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  int32_t count = 0;
  return ArgumentCell(node, kFirstArgumentKey, &argument) &&
         CategoryCountOfObject(argument, &count) && NewIntegerCell(count, out);
}

bool RoutePlugged(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  CellId final = kNoCell;
  return NewBooleanCell(FollowLinkObjects(argument, &final) ? 1 : 0, out);
}

bool RouteValueOf(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  return IsWindowOrIcon(argument) ? GetObjectData(argument, out) : WrongKind();
}

bool RouteConstVal(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  if (!IsLiveCell(argument) || GetCellKind(argument) != CellKind::KindAlias) return WrongKind();
  const CellId constant = GetCellFcdr(argument);
  if (!IsLiveCell(constant)) return false;
  *out = RetainCellId(constant);
  return true;
}

bool RouteCaseAttribute(CellId node, BuiltinFunctionNumber n, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  const int32_t code = n == 161 ? 0 : (n == 162 ? 2 : 1);  // Selected, Colors, Symbols
  return ReadCaseAttribute(argument, code, out);
}

bool RouteMakeList(CellId node, BuiltinFunctionNumber, CellId* out) {
  int32_t list = kNoBlock;
  return IsObjectCell(node) && GetProperty(node, kFirstListKey, &list) &&
         RefValListOfObjects(list, out);
}

bool RouteAppendList(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue list;
  return ArgumentValueOf(node, kFirstArgumentKey, list.out()) &&
         AppendListElements(list.id(), out);
}

bool RouteAppendMakeList(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue list;
  return RouteMakeList(node, n, list.out()) && AppendListElements(list.id(), out);
}

bool RouteRefVal(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue value;
  if (!ArgumentValueOf(node, kFirstArgumentKey, value.out())) return false;
  OwnedValue relation;
  if (!RelationOfArgument(node, kFirstArgumentKey, relation.out()) && ErrorPending()) return false;
  return NewRefValCell(value.id(), relation.id(), out);
}

bool RouteDerefVal(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue value;
  OwnedValue reference;
  if (!ArgumentValueOf(node, kFirstArgumentKey, value.out()) ||
      !RefValOfValue(value.id(), reference.out())) {
    return false;
  }
  const CellId referred = GetCellFcar(reference.id());
  if (!IsLiveCell(referred)) return false;
  *out = RetainCellId(referred);
  return true;
}

bool RouteRefObj(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  CellId final = kNoCell;
  return ArgumentCell(node, kFirstArgumentKey, &argument) && FollowLinkObjects(argument, &final) &&
         GetObjectReference(final, out);
}

bool RouteGetListCase0(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue ab[2];
  OwnedValue element;
  OwnedValue reference;
  if (!EvaluateOperands(node, 2, ab) || !SubscriptValue(ab[0].id(), ab[1].id(), element.out()) ||
      !RefValOfValue(element.id(), reference.out())) {
    return false;
  }
  const CellId referred = GetCellFcar(reference.id());
  if (!IsLiveCell(referred)) return false;
  *out = RetainCellId(referred);
  return true;
}

bool RouteTimeSinceOpen(CellId, BuiltinFunctionNumber, CellId* out) {
  DependOnEnvironment();
  double seconds = 0.0;
  SecondsSinceStartUpcall()(&seconds);
  return NewNumberCell(&seconds, out);
}

bool RouteTrueCaseNum0(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId argument = kNoCell;
  int32_t count = 0;
  return ArgumentCell(node, kFirstArgumentKey, &argument) &&
         CaseCountOfRelation(argument, &count) && CaseSequence(count, out);
}

bool RouteObj2Name(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue value;
  if (!ArgumentValueOf(node, kFirstArgumentKey, value.out())) return false;
  const CellKind kind = GetCellKind(value.id());
  if (kind == CellKind::KindRefObjList) return NamesOfReferences(value.id(), out);
  CellId object = kNoCell;
  if (kind != CellKind::KindRefObj || !ObjectOfValue(value.id(), &object)) return false;
  CountedString name;
  GetTrackedName(object, &name);
  return NewStringCellFromPString(name, out);
}

bool RouteObj2ViewRect(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId object = kNoCell;
  if (!ObjectArgument(node, kFirstArgumentKey, &object)) return false;
  DependOnEnvironment();
  PixelRect rect;
  return GetObjectViewRect(object, &rect) && RectToValue(rect, out);
}

bool RouteObj2Val(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId object = kNoCell;
  return ObjectArgument(node, kFirstArgumentKey, &object) && ValueOfCell(object, out);
}

bool RouteObj2Text(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId object = kNoCell;
  if (!ObjectArgument(node, kFirstArgumentKey, &object)) return false;
  return IsWindowOrIcon(object) ? TextOfObject(object, out) : WrongKind();
}

bool RouteSelectedIcons(CellId, BuiltinFunctionNumber, CellId* out) {
  DependOnEnvironment();
  OwnedBlock objects;
  return SelectedIconObjectsUpcall()(objects.out()) &&
         ReferenceListOfObjects(objects.id(), out);
}

bool RouteActiveWind(CellId, BuiltinFunctionNumber, CellId* out) {
  DependOnEnvironment();
  CellId front = kNoCell;
  const bool found = ActiveWindowObject(&front);
  return ReferenceOrMissing(found, front, out);
}

bool RouteGetNamedChild(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId owner = kNoCell;
  OwnedValue text;
  if (!ObjectArgument(node, kFirstArgumentKey, &owner) ||
      !ArgumentValueOf(node, kSecondArgumentKey, text.out())) {
    return false;
  }
  CountedString name;
  if (!TextOfValue(text.id(), true, &name)) return false;
  DependOnEnvironment();
  CellId child = kNoCell;
  const bool found = FindNamedChild(owner, name, &child);
  return ReferenceOrMissing(found, child, out);
}

bool RouteGetNamedLib(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue text;
  if (!ArgumentValueOf(node, kFirstArgumentKey, text.out())) return false;
  CountedString name;
  if (!TextOfValue(text.id(), false, &name)) return false;
  DependOnEnvironment();
  // The name may come from a loaded file: one that would leave the Library folder answers
  // missing, posting nothing, or every refresh would raise an alert.
  if (!LibraryNameIsAccepted(name, kLibraryTemplateEnding)) return MissingConstant(out);
  CellId object = kNoCell;
  const bool found = FindLibraryObjectUpcall()(name, &object);
  return ReferenceOrMissing(found, object, out);
}

}  // namespace korvel
