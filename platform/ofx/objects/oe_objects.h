// Every typed class at once. Code that needs only a few includes their own headers.
#pragma once

#include "platform/ofx/objects/oe_account_info.h"
#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_branding.h"
#include "platform/ofx/objects/oe_closings.h"
#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/objects/oe_mail.h"
#include "platform/ofx/objects/oe_message_set_versions.h"
#include "platform/ofx/objects/oe_payees.h"
#include "platform/ofx/objects/oe_payments.h"
#include "platform/ofx/objects/oe_profile.h"
#include "platform/ofx/objects/oe_sign_on.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/objects/oe_transfers.h"
