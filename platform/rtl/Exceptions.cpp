// The key functions of the exception classes: their type information and
// virtual tables are emitted here, once, in the run-time library.
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/IniFiles.h"

Exception::~Exception() = default;
EAbort::~EAbort() = default;
EConvertError::~EConvertError() = default;
EInvalidOperation::~EInvalidOperation() = default;
EVariantError::~EVariantError() = default;
EVariantTypeCastError::~EVariantTypeCastError() = default;
EListError::~EListError() = default;
EStringListError::~EStringListError() = default;
EStreamError::~EStreamError() = default;
EFOpenError::~EFOpenError() = default;
EFCreateError::~EFCreateError() = default;
EDatabaseError::~EDatabaseError() = default;
EDBEngineError::~EDBEngineError() = default;
EIniFileException::~EIniFileException() = default;
