/* The one header a host includes.  The C part (callback tables and flat
 * functions) compiles as C; the class interface is visible to C++ only. */
#ifndef QOR_QOR_H
#define QOR_QOR_H

#include "qor/qor_export.h"
#include "qor/qor_records.h"
#include "qor/qor_callbacks.h"
#include "qor/qor_failed_faces.h"
#include "qor/qor_flat.h"

#ifdef __cplusplus
#include "qor/qor_exception.h"
#include "qor/qor_services.h"
#include "qor/qor_values.h"
#include "qor/qor_fem.h"
#include "qor/qor_driver.h"
#endif

#endif
