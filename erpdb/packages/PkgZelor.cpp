// ZELOR.PKG_ZELOR: the session's package state (current company and the
// rights flags of the screen being opened).
#include "erpdb/packages/Packages.h"

namespace erpdb::packages {
namespace {

using oracle::Args;
using oracle::OraType;
using oracle::Session;
using oracle::Value;

constexpr const char* kEmpresa = "ZELOR.PKG_ZELOR.EMPRESA";
constexpr const char* kNoInsert = "ZELOR.PKG_ZELOR.NO_INSERT";
constexpr const char* kNoUpdate = "ZELOR.PKG_ZELOR.NO_UPDATE";
constexpr const char* kNoDelete = "ZELOR.PKG_ZELOR.NO_DELETE";

Value NumberOrNull(const Args& a, size_t i) { return a.IsNull(i) ? Value::Null() : Value::Num(a.Number(i)); }

}  // namespace

void RegisterPkgZelor(oracle::Registry& r) {
  // Current company of the session; Null until SET_EMPRESA.
  r.Function("ZELOR.PKG_ZELOR.GET_EMPRESA", {}, OraType::Number,
             [](Session& s, Args&) { return s.PackageState(kEmpresa); });
  r.Procedure("ZELOR.PKG_ZELOR.SET_EMPRESA", {{"P_EMPRESA", OraType::Number}}, [](Session& s, Args& a) {
    s.SetPackageState(kEmpresa, NumberOrNull(a, 0));
    return Value();
  });

  // Rights of the screen being opened, 1 = forbidden. The host sets them
  // (SET_DIREITOS) before it opens a screen; unset they are Null, which the
  // screens read as allowed.
  r.Function("ZELOR.PKG_ZELOR.GET_NO_INSERT", {}, OraType::Number,
             [](Session& s, Args&) { return s.PackageState(kNoInsert); });
  r.Function("ZELOR.PKG_ZELOR.GET_NO_UPDATE", {}, OraType::Number,
             [](Session& s, Args&) { return s.PackageState(kNoUpdate); });
  r.Function("ZELOR.PKG_ZELOR.GET_NO_DELETE", {}, OraType::Number,
             [](Session& s, Args&) { return s.PackageState(kNoDelete); });
  r.Procedure("ZELOR.PKG_ZELOR.SET_DIREITOS",
              {{"P_NO_INSERT", OraType::Number}, {"P_NO_UPDATE", OraType::Number}, {"P_NO_DELETE", OraType::Number}},
              [](Session& s, Args& a) {
                s.SetPackageState(kNoInsert, NumberOrNull(a, 0));
                s.SetPackageState(kNoUpdate, NumberOrNull(a, 1));
                s.SetPackageState(kNoDelete, NumberOrNull(a, 2));
                return Value();
              });
}

}  // namespace erpdb::packages
