#pragma once

// The parameter columns of an element-type list and the parametric search over it, apart from
// the widgets: the base parameters of a class, the parameter values of those base parameters
// read in one statement, the texts of the columns and cells, and the texts that describe a
// column.
//
// The values are those whose base parameter is one of the list's (the statement names the keys
// of the base parameters); values of types the list does not hold are dropped. With AAvailOnly only values
// of types that have stock records are read.

#include "core/KVBaseParam.h"
#include "core/KVElementType.h"

#include <QString>

#include <functional>
#include <vector>

class TIBQuery;

namespace KVElementTypeParams {

// Reads the base parameters of the class into ABaseParams (cleared first), in the order the
// database gives them; each is marked SBP when AProfile has a criterion for it.
void LoadBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId,
                    const TKVParamSearchList* AProfile, TKVBaseParamList& ABaseParams);

// The condition on the values' base parameters: "(TPR.BASEPARAMDBID = 1011 AND
// TPR.BASEPARAMID = 5) OR ..." in parentheses, the keys written as numbers.
QString BaseParamCondition(const std::vector<TKVDBKey>& AKeys);
// Reads the parameter values of the base parameters and adds each to its type in AList. With a
// profile that has criteria, each type's Showing is then set as ApplyParamSearch sets it, the
// criteria tested as the values arrive. AStep runs after every value; when it returns false the
// reading stops there (the types keep the values read so far and their Showing as it was) and
// the result is false.
bool LoadParamValues(TIBQuery& AQuery, const TKVBaseParamList& ABaseParams, bool AAvailOnly,
                     TKVElementTypeList& AList, const TKVParamSearchList* AProfile,
                     const std::function<bool()>& AStep);
// Reads the values of the base parameters of one type again (its records cleared first).
void LoadParamValuesOfType(TIBQuery& AQuery, const TKVBaseParamList& ABaseParams,
                           bool AAvailOnly, TKVElementType& AElementType);
// The caption of a base parameter's column: the name, with the unit prefix in parentheses when
// it has a unit, and " *" when the search has a criterion for it.
QString ColumnCaption(const TKVBaseParam& ABaseParam);
// The text of a type's value of the base parameter: its first value of that base parameter, as
// ParamValueToStr gives it; the unit is shown only when the value's unit is not the base
// parameter's own (the caption names that one). Empty without a value.
QString CellText(const TKVBaseParam& ABaseParam, const TKVElementType& AElementType);
// The text of a criterion: "равно 10", "от 1 до 5", "содержит \" abc \"" ...
QString CriterionText(const TKVParamSearchData& ACriterion);

} // namespace KVElementTypeParams
