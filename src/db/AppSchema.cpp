/*
 * Holds the SQLite schema as text: the CREATE TABLE statements, one array of index definitions,
 * and the short lists of columns and indexes that older files gain. Nothing here touches a
 * database. `AppDatabase` runs the tables and then the indexes for a version-0 file, the alters
 * and a few indexes for a file of a lower version, and the added columns on any open that finds
 * them missing. By itself a changed CREATE TABLE does not alter a table that already exists, so a
 * new column also needs an entry in one of the upgrade lists.
 */
#include "db/AppSchema.h"

#include <stdexcept>

namespace qv {

namespace {

// The root of the ownership chain: a company names its tenant, and the other tables name their
// company. NOT NULL is written beside PRIMARY KEY because SQLite, unlike standard SQL, otherwise
// accepts NULL in a primary key that is not an INTEGER one. Rows carry an is_deleted flag, so a
// row can be marked deleted and still be there for the rows that refer to it.
const char* const kTenant = R"(CREATE TABLE IF NOT EXISTS tenant (
  tenant_id TEXT PRIMARY KEY NOT NULL,
  tenant_name TEXT NOT NULL,
  referral_code TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT,
  last_modified_by TEXT
))";

// Each table below has a company_id that must name a row here, so the company is written before
// anything that belongs to it. The references carry no ON DELETE action: with foreign keys on, as
// `AppDatabase::applyPragmas` sets them, removing a company row that still has dependants fails
// instead of cascading.
const char* const kCompany = R"(CREATE TABLE IF NOT EXISTS company (
  company_id TEXT PRIMARY KEY NOT NULL,
  tenant_id TEXT NOT NULL,
  company_name TEXT NOT NULL,
  gstin TEXT,
  company_address TEXT,
  company_state TEXT,
  pincode TEXT,
  company_desc TEXT,
  mobile TEXT,
  email TEXT,
  logo_path TEXT,
  signature_path TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT,
  last_modified_by TEXT,
  UNIQUE (company_id, gstin),
  FOREIGN KEY (tenant_id) REFERENCES tenant(tenant_id)
))";

// account_type is held to the six listed spellings, and the comparison is case-sensitive, so
// 'asset' is refused. In the UNIQUE key a null account_code differs from any other null: two
// accounts named "Cash" clash when both have code "100", but not when both codes are null.
const char* const kAccount = R"(CREATE TABLE IF NOT EXISTS account (
  account_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  account_name TEXT NOT NULL,
  account_code TEXT,
  account_type TEXT NOT NULL CHECK (account_type IN ('Asset', 'Liability', 'Equity', 'Income', 'Expense', 'Adjustment')),
  description TEXT,
  is_system INTEGER NOT NULL DEFAULT 0,
  is_active INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  last_modified_by TEXT,
  UNIQUE (company_id, account_name, account_code),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// Name and mobile are each unique within a company whatever the party_type, so a customer and a
// supplier cannot share either. Rows marked is_deleted still count, and a deleted party goes on
// holding its name and number. party_mobile cannot be null, and an empty string is a value like
// any other, so a second party with an empty mobile in the same company is refused. A null
// party_type passes the CHECK, because SQLite rejects a row only when the condition is false.
const char* const kParty = R"(CREATE TABLE IF NOT EXISTS party (
  party_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  party_name TEXT NOT NULL,
  party_type TEXT CHECK (party_type IN ('Customer', 'Supplier')),
  party_mobile TEXT NOT NULL,
  party_email TEXT,
  party_gstin TEXT,
  party_pan TEXT,
  billing_address TEXT,
  billing_pincode TEXT,
  billing_state TEXT,
  shipping_address TEXT,
  shipping_pincode TEXT,
  shipping_state TEXT,
  opening_balance_paise INTEGER DEFAULT 0,
  credit_limit_paise INTEGER DEFAULT 0,
  notes TEXT,
  additional_fields TEXT,
  account_id TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL,
  last_modified_by TEXT,
  UNIQUE (company_id, party_mobile),
  UNIQUE (company_id, party_name),
  FOREIGN KEY (account_id) REFERENCES account(account_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// Prices are whole paise in INTEGER columns, while opening_stock and min_stock are TEXT, so a
// decimal quantity bound as text keeps its exact digits instead of becoming a binary fraction. The
// price of that is text comparison: '10' sorts before '9' unless the query casts. discount_type
// may be null, but when present must be one of the two listed words. An item marked is_deleted
// still holds its item_name within the company.
const char* const kItem = R"(CREATE TABLE IF NOT EXISTS item (
  item_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  item_name TEXT NOT NULL,
  item_type TEXT NOT NULL,
  item_code TEXT NOT NULL,
  item_hsn TEXT,
  item_location TEXT,
  base_unit TEXT NOT NULL,
  pack_unit TEXT,
  pack_size INTEGER,
  category TEXT,
  batch_no TEXT,
  expiry_date INTEGER,
  sale_price_paise INTEGER NOT NULL,
  purchase_price_paise INTEGER NOT NULL,
  discount_type TEXT CHECK (discount_type IN ('AMOUNT', 'PERCENT')),
  discount_value INTEGER,
  gst_rate INTEGER,
  gst_category TEXT NOT NULL,
  cess_rate INTEGER,
  opening_stock TEXT,
  min_stock TEXT,
  additional_fields TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL,
  last_modified_by TEXT,
  UNIQUE (company_id, item_name),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// One movement of one item. qty is TEXT for the same exactness as the item's stock columns, so SQL
// that adds or compares it has to convert it first. The source document is given only by doc_type
// and ref_no, with no foreign key: the database checks that the item and company exist, not that
// the document does.
const char* const kStockTransaction = R"(CREATE TABLE IF NOT EXISTS stock_transaction (
  stock_transaction_id TEXT PRIMARY KEY NOT NULL,
  item_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  qty TEXT NOT NULL,
  doc_type TEXT NOT NULL,
  ref_no TEXT,
  doc_date INTEGER NOT NULL,
  unit_rate_paise INTEGER NOT NULL,
  unit_amount_paise INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL,
  FOREIGN KEY (item_id) REFERENCES item(item_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// Lines of different kinds of document share this table, told apart by doc_type. A foreign key can
// name only one parent table, so doc_id has none, and removing a document neither removes its
// lines nor is stopped by them; the code that writes documents has to keep the two together. Item
// name, code, HSN and rates are columns of the line itself, so editing the item row later leaves
// the figures of an existing line alone.
const char* const kLineItem = R"(CREATE TABLE IF NOT EXISTS line_item (
  line_item_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  doc_id TEXT NOT NULL,
  doc_type TEXT NOT NULL,
  item_name TEXT NOT NULL,
  item_code TEXT NOT NULL,
  item_hsn TEXT,
  quantity TEXT NOT NULL,
  unit TEXT NOT NULL,
  original_unit TEXT,
  unit_price_paise INTEGER NOT NULL,
  discount_value INTEGER NOT NULL DEFAULT 0,
  discount_type TEXT NOT NULL CHECK (discount_type IN ('AMOUNT', 'PERCENT')),
  discount_paise INTEGER NOT NULL DEFAULT 0,
  gst_rate INTEGER DEFAULT 0,
  cess_rate INTEGER DEFAULT 0,
  gst_category TEXT NOT NULL,
  subtotal_paise INTEGER NOT NULL,
  taxable_amount_paise INTEGER NOT NULL,
  cgst_paise INTEGER DEFAULT 0,
  sgst_paise INTEGER DEFAULT 0,
  igst_paise INTEGER DEFAULT 0,
  cess_paise INTEGER DEFAULT 0,
  line_total_paise INTEGER NOT NULL,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  FOREIGN KEY (item_id) REFERENCES item(item_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// category_type is part of the key, so "Travel" may exist once as ITEM and once as EXPENSE in the
// same company, but not twice under either.
const char* const kCategory = R"(CREATE TABLE IF NOT EXISTS category (
  category_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  category_name TEXT NOT NULL,
  category_type TEXT NOT NULL CHECK (category_type IN ('ITEM', 'EXPENSE')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL,
  UNIQUE (company_id, category_type, category_name),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// A number is unique per company, year and doc_type: sale 5 and purchase 5 can stand in the same
// year, and sale 5 can come back in the next. Nulls do not clash in a UNIQUE key, so any number of
// rows may wait without a doc_number. Party details are stored on the row beside the optional
// party_id, so it reads the same after the party is edited. The `--` notes inside the SQL run to
// the end of their line; joining these lines into one would comment out the rest of the statement.
const char* const kInvoice = R"(CREATE TABLE IF NOT EXISTS invoice (
  doc_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  party_id TEXT,
  party_name TEXT NOT NULL,
  party_address TEXT,
  party_gstin TEXT,
  party_pincode TEXT NOT NULL,
  party_state TEXT NOT NULL,
  party_mobile TEXT NOT NULL,
  ship_party_id TEXT,
  ship_party_name TEXT NOT NULL,
  ship_party_address TEXT,
  ship_party_gstin TEXT,
  ship_party_pincode TEXT NOT NULL,
  ship_party_state TEXT NOT NULL,
  ship_party_mobile TEXT NOT NULL,
  doc_number TEXT,
  doc_type TEXT CHECK (doc_type IN ('SALE', 'PURCHASE')),
  reference_no TEXT,
  doc_date INTEGER NOT NULL,
  due_date INTEGER NOT NULL,
  subtotal_paise INTEGER NOT NULL,
  discount_paise INTEGER,
  cgst_paise INTEGER,
  sgst_paise INTEGER,
  igst_paise INTEGER,
  cess_paise INTEGER,
  taxable_amount_paise INTEGER NOT NULL,
  payment_paise INTEGER,
  round_off_paise INTEGER,
  grand_total_paise INTEGER NOT NULL,
  payable_amount_paise INTEGER NOT NULL,
  notes TEXT,
  status TEXT NOT NULL, -- DRAFT, POSTED, FILED, CANCELLED
  payment_mode TEXT,
  place_of_supply TEXT,
  is_cancelled INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  line_save TEXT, -- the save that wrote the row's figures and lines: "<instant>:<machine>"
  last_modified_by TEXT,
  UNIQUE (company_id, fy_id, doc_type, doc_number),
  FOREIGN KEY (party_id) REFERENCES party(party_id),
  FOREIGN KEY (ship_party_id) REFERENCES party(party_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  FOREIGN KEY (fy_id) REFERENCES financial_year(fy_id)
))";

// Shaped like an invoice, but with no fy_id, no payment columns and no UNIQUE key on the number.
// The database therefore accepts two quotations numbered 12 in one company, and
// idx_quopro_doc_lookup only speeds up finding them. Any rule about repeated numbers has to be
// kept by the code that writes the rows.
const char* const kQuoProforma = R"(CREATE TABLE IF NOT EXISTS quo_proforma (
  quo_proforma_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  party_id TEXT,
  party_name TEXT NOT NULL,
  party_address TEXT,
  party_gstin TEXT,
  party_pincode TEXT NOT NULL,
  party_state TEXT NOT NULL,
  party_mobile TEXT NOT NULL,
  ship_party_id TEXT,
  ship_party_name TEXT NOT NULL,
  ship_party_address TEXT,
  ship_party_gstin TEXT,
  ship_party_pincode TEXT NOT NULL,
  ship_party_state TEXT NOT NULL,
  ship_party_mobile TEXT NOT NULL,
  doc_number TEXT,
  doc_type TEXT CHECK (doc_type IN ('QUOTATION', 'PROFORMA_INVOICE')),
  reference_no TEXT,
  doc_date INTEGER NOT NULL,
  valid_till_date INTEGER NOT NULL,
  subtotal_paise INTEGER NOT NULL,
  discount_paise INTEGER,
  cgst_paise INTEGER,
  sgst_paise INTEGER,
  igst_paise INTEGER,
  cess_paise INTEGER,
  taxable_amount_paise INTEGER NOT NULL,
  round_off_paise INTEGER,
  grand_total_paise INTEGER NOT NULL,
  payable_amount_paise INTEGER NOT NULL,
  notes TEXT,
  status TEXT NOT NULL, -- DRAFT, POSTED, FILED, CANCELLED
  place_of_supply TEXT,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  line_save TEXT, -- the save that wrote the row's figures and lines: "<instant>:<machine>"
  last_modified_by TEXT,
  FOREIGN KEY (party_id) REFERENCES party(party_id),
  FOREIGN KEY (ship_party_id) REFERENCES party(party_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// Numbers restart every financial year, so an order's and a challan's number is unique within the
// year holding its date (fy_id), as an invoice's is. fy_id may be empty on rows written by a
// program that kept no year on them; such a row's number is then held by nothing.
const char* const kOrderEntry = R"(CREATE TABLE IF NOT EXISTS order_entry (
  order_entry_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  fy_id TEXT,
  party_id TEXT,
  party_name TEXT NOT NULL,
  party_address TEXT,
  party_gstin TEXT,
  party_pincode TEXT NOT NULL,
  party_state TEXT NOT NULL,
  party_mobile TEXT NOT NULL,
  ship_party_id TEXT,
  ship_party_name TEXT NOT NULL,
  ship_party_address TEXT,
  ship_party_gstin TEXT,
  ship_party_pincode TEXT NOT NULL,
  ship_party_state TEXT NOT NULL,
  ship_party_mobile TEXT NOT NULL,
  order_num TEXT,
  order_type TEXT CHECK (order_type IN ('SALE_ORDER', 'PURCHASE_ORDER')),
  order_date INTEGER NOT NULL,
  due_date INTEGER NOT NULL,
  subtotal_paise INTEGER NOT NULL,
  discount_paise INTEGER,
  cgst_paise INTEGER,
  sgst_paise INTEGER,
  igst_paise INTEGER,
  cess_paise INTEGER,
  taxable_amount_paise INTEGER,
  advance_paise INTEGER,
  round_off_paise INTEGER,
  grand_total_paise INTEGER NOT NULL,
  payable_amount_paise INTEGER NOT NULL,
  notes TEXT,
  payment_mode TEXT,
  status TEXT,
  place_of_supply TEXT,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  line_save TEXT, -- the save that wrote the row's figures and lines: "<instant>:<machine>"
  last_modified_by TEXT,
  converted_to TEXT, -- the invoice (its doc_id) the order was converted into
  UNIQUE (company_id, fy_id, order_type, order_num),
  FOREIGN KEY (party_id) REFERENCES party(party_id),
  FOREIGN KEY (ship_party_id) REFERENCES party(party_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  FOREIGN KEY (fy_id) REFERENCES financial_year(fy_id)
))";

// Created without IF NOT EXISTS: a version-0 file that already has this table is not ours, and the
// create step must fail rather than adopt it.
const char* const kFinancialYear = R"(CREATE TABLE financial_year (
  fy_id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL,
  start_date INTEGER NOT NULL,
  end_date INTEGER NOT NULL,
  status TEXT NOT NULL, -- OPEN or CLOSED
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  closed_at INTEGER,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  last_modified_by TEXT,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  UNIQUE (company_id, start_date),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// doc_id points at an invoice or a challan depending on doc_type, which is why it has no foreign
// key. ewaybill_no is NOT NULL and unique within the company, so a row can be written only once
// its number is known, and a bill marked cancelled or deleted still holds its number.
const char* const kEwaybill = R"(CREATE TABLE IF NOT EXISTS ewaybill (
  ewaybill_id TEXT PRIMARY KEY NOT NULL,
  doc_type TEXT NOT NULL, -- INV or CHL
  doc_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  ewaybill_no TEXT NOT NULL,
  ewaybill_date INTEGER NOT NULL,
  valid_upto INTEGER NOT NULL,
  status TEXT NOT NULL, -- GENERATED, CANCELLED, EXPIRED, UPDATED
  supply_type TEXT NOT NULL, -- OUTWARD or INWARD
  movement_reason TEXT NOT NULL, -- SALE, JOB_WORK, TRANSFER, RETURN
  transport_mode TEXT NOT NULL, -- ROAD, RAIL, AIR, SHIP
  vehicle_no TEXT,
  transporter_id TEXT,
  transporter_name TEXT,
  trans_doc_no TEXT,
  trans_doc_date INTEGER,
  distance_km INTEGER,
  generated_via TEXT NOT NULL, -- MANUAL or GSP
  gsp_request_id TEXT,
  gsp_response_json TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  canexp_at INTEGER,
  vehicle_updated_at INTEGER,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  UNIQUE (ewaybill_no, company_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// doc_type tells a credit note from a debit note, and base_doc_type separately tells whether it
// stands against a sale or a purchase, so reports have to filter on both. The year is required
// here, yet no UNIQUE key covers doc_number: the index over company, type and number is a plain
// one and lets repeated numbers through.
const char* const kCreditDebitNote = R"(CREATE TABLE IF NOT EXISTS credit_debit_note (
  doc_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  party_id TEXT,
  party_name TEXT NOT NULL,
  party_address TEXT,
  party_gstin TEXT,
  party_pincode TEXT NOT NULL,
  party_state TEXT NOT NULL,
  party_mobile TEXT NOT NULL,
  ship_party_id TEXT,
  ship_party_name TEXT NOT NULL,
  ship_party_address TEXT,
  ship_party_gstin TEXT,
  ship_party_pincode TEXT NOT NULL,
  ship_party_state TEXT NOT NULL,
  ship_party_mobile TEXT NOT NULL,
  doc_number TEXT,
  doc_type TEXT CHECK (doc_type IN ('CREDIT_NOTE', 'DEBIT_NOTE')),
  base_doc_type TEXT CHECK (base_doc_type IN ('SALE', 'PURCHASE')),
  reference_no TEXT,
  doc_date INTEGER NOT NULL,
  due_date INTEGER NOT NULL,
  subtotal_paise INTEGER NOT NULL,
  discount_paise INTEGER,
  cgst_paise INTEGER,
  sgst_paise INTEGER,
  igst_paise INTEGER,
  cess_paise INTEGER,
  taxable_amount_paise INTEGER,
  payment_paise INTEGER,
  round_off_paise INTEGER,
  grand_total_paise INTEGER NOT NULL,
  payable_amount_paise INTEGER NOT NULL,
  return_reason TEXT,
  notes TEXT,
  status TEXT NOT NULL, -- DRAFT, POSTED, FILED, CANCELLED
  payment_mode TEXT,
  place_of_supply TEXT,
  is_return INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  line_save TEXT, -- the save that wrote the row's figures and lines: "<instant>:<machine>"
  last_modified_by TEXT,
  FOREIGN KEY (party_id) REFERENCES party(party_id),
  FOREIGN KEY (ship_party_id) REFERENCES party(party_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  FOREIGN KEY (fy_id) REFERENCES financial_year(fy_id)
))";

// supply_type is not part of the UNIQUE key, so inward and outward challans draw on one set of
// numbers: outward 7 and inward 7 cannot both exist in the same year of a company. The party is
// kept as text only, with no party_id to join on.
const char* const kChallan = R"(CREATE TABLE IF NOT EXISTS challan (
  doc_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  fy_id TEXT,
  supply_type TEXT NOT NULL, -- INWARD or OUTWARD
  doc_number TEXT,
  doc_date INTEGER NOT NULL,
  party_name TEXT NOT NULL,
  ship_party_address TEXT,
  ship_party_pincode TEXT NOT NULL,
  party_state TEXT NOT NULL,
  place_of_supply TEXT NOT NULL,
  party_gstin TEXT,
  party_mobile TEXT,
  purpose TEXT NOT NULL, -- JOB_WORK, TRANSFER, RETURN, APPROVAL
  vehicle_no TEXT,
  vehicle_type TEXT,
  transporter_name TEXT,
  transporter_id TEXT,
  transport_mode INTEGER,
  trans_doc_no TEXT,
  trans_doc_date INTEGER,
  distance_km INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'OPEN', -- OPEN, RETURNED, CONVERTED, CANCELLED
  subtotal_paise INTEGER NOT NULL,
  discount_paise INTEGER,
  cgst_paise INTEGER,
  sgst_paise INTEGER,
  igst_paise INTEGER,
  cess_paise INTEGER,
  taxable_amount_paise INTEGER,
  payable_amount_paise INTEGER NOT NULL,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  line_save TEXT, -- the save that wrote the row's figures and lines: "<instant>:<machine>"
  UNIQUE (company_id, fy_id, doc_number),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  FOREIGN KEY (fy_id) REFERENCES financial_year(fy_id)
))";

// Created without IF NOT EXISTS, like financial_year.
const char* const kEinvoice = R"(CREATE TABLE einvoice (
  einvoice_id TEXT PRIMARY KEY,
  doc_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  irn TEXT NOT NULL UNIQUE,
  ack_no TEXT,
  ack_date INTEGER,
  signed_invoice TEXT,
  signed_qr_code TEXT,
  status TEXT NOT NULL, -- GENERATED, CANCELLED, FAILED
  cancel_reason TEXT,
  cancelled_at INTEGER,
  error_message TEXT,
  gsp_response_json TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// The head of a ledger entry, whose debit and credit legs are rows of transaction_line. voucher_no
// is unique across the whole year of a company, whatever the transaction_type, so two types cannot
// both use voucher "1" there. group_id and is_reversed are also in `upgradeAlters`, which gives
// them to older files; their types and defaults have to agree in both places.
const char* const kTransactions = R"(CREATE TABLE IF NOT EXISTS transactions (
  transaction_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  voucher_no TEXT NOT NULL,
  invoice_ref_no TEXT,
  transaction_type TEXT NOT NULL,
  payment_mode TEXT,
  transaction_date INTEGER NOT NULL,
  description TEXT,
  created_by TEXT,
  group_id TEXT,
  is_reversed INTEGER DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  UNIQUE (company_id, fy_id, voucher_no),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  FOREIGN KEY (fy_id) REFERENCES financial_year(fy_id)
))";

// A leg is a debit or a credit, never both and never zero.
const char* const kTransactionLine = R"(CREATE TABLE IF NOT EXISTS transaction_line (
  transaction_line_id TEXT PRIMARY KEY NOT NULL,
  transaction_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  account_id TEXT NOT NULL,
  party_account_id TEXT,
  debit_paise INTEGER DEFAULT 0,
  credit_paise INTEGER DEFAULT 0,
  description TEXT,
  tax_code TEXT,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  FOREIGN KEY (transaction_id) REFERENCES transactions(transaction_id),
  FOREIGN KEY (company_id) REFERENCES company(company_id),
  CHECK (CAST(debit_paise AS INTEGER) >= 0 AND CAST(credit_paise AS INTEGER) >= 0),
  CHECK (CAST(debit_paise AS INTEGER) + CAST(credit_paise AS INTEGER) > 0),
  CHECK ((CAST(debit_paise AS INTEGER) > 0 AND CAST(credit_paise AS INTEGER) = 0)
      OR (CAST(credit_paise AS INTEGER) > 0 AND CAST(debit_paise AS INTEGER) = 0))
))";

// The account number is TEXT so that leading zeros survive: "00123" in an INTEGER column would
// come back as 123. The table itself does not limit a company to one row with is_primary set.
const char* const kBankAccount = R"(CREATE TABLE IF NOT EXISTS bank_account (
  bank_account_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  display_name TEXT NOT NULL,
  bank_name TEXT NOT NULL,
  branch TEXT,
  account_number TEXT NOT NULL,
  ifsc TEXT NOT NULL,
  opening_balance_paise INTEGER DEFAULT 0,
  upi_id TEXT,
  upi_qr TEXT,
  is_primary INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  device_id TEXT NOT NULL,
  last_modified_by TEXT,
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// Settings as key and value, at most one row per key in a company. category is not in the UNIQUE
// key, so the same config_key under two categories clashes. The value is stored as text whatever
// it holds, with value_type beside it.
const char* const kConfig = R"(CREATE TABLE IF NOT EXISTS config (
  config_id TEXT PRIMARY KEY NOT NULL,
  company_id TEXT NOT NULL,
  category TEXT,
  config_key TEXT NOT NULL,
  label TEXT,
  value_type TEXT,
  value TEXT,
  options TEXT,
  sort_order INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL DEFAULT 1,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL,
  UNIQUE (company_id, config_key),
  FOREIGN KEY (company_id) REFERENCES company(company_id)
))";

// The parts of one CREATE INDEX statement, kept apart so that indexes can be picked by name or by
// table. The parts are pasted into the SQL as they stand, so they must be valid identifiers and a
// comma-separated column list.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
};

// Column order matters: SQLite can seek on the leading columns compared for equality and then use
// the next one for a range or for sorting. With (company_id, is_deleted, doc_date), the live
// challans of one company come out in date order without a sort, whereas a query on doc_date alone
// cannot seek into that index. Because the statements say IF NOT EXISTS, changing the columns
// under an existing name does nothing in a file that has the index already; a changed index needs
// a new name.
const IndexDef kIndexes[] = {
    {"idx_bank_company_created", "bank_account", "company_id, created_at"},
    {"idx_bank_primary_company", "bank_account", "company_id, is_primary, created_at"},
    {"idx_challan_company_deleted_date", "challan", "company_id, is_deleted, doc_date"},
    {"idx_ewaybill_doc_company_created", "ewaybill", "company_id, doc_id, created_at"},
    {"idx_company_tenant", "company", "tenant_id"},
    {"idx_config_company_category_sort", "config", "company_id, category, sort_order"},
    {"idx_note_company_fy_type_deleted_date", "credit_debit_note", "company_id, fy_id, doc_type, is_deleted, doc_date"},
    {"idx_note_company_type_number", "credit_debit_note", "company_id, doc_type, doc_number"},
    {"idx_note_company_type_ref", "credit_debit_note", "company_id, doc_type, reference_no"},
    {"idx_invoice_company_fy_type_deleted_date", "invoice", "company_id, fy_id, doc_type, is_deleted, doc_date"},
    {"idx_invoice_company_party_type_date", "invoice", "company_id, party_id, doc_type, doc_date"},
    {"idx_invoice_company_type_number", "invoice", "company_id, doc_type, doc_number"},
    {"idx_invoice_company_type_ref", "invoice", "company_id, doc_type, reference_no"},
    {"idx_einvoice_company_doc", "einvoice", "company_id, doc_id"},
    {"idx_item_company_deleted", "item", "company_id, is_deleted"},
    {"idx_item_company_deleted_name", "item", "company_id, is_deleted, item_name"},
    {"idx_item_company_code", "item", "company_id, item_code"},
    {"idx_item_sync", "item", "updated_at, device_id"},
    {"idx_party_sync", "party", "updated_at, device_id"},
    {"idx_line_item_doc_company_type", "line_item", "company_id, doc_id, doc_type, is_deleted"},
    {"idx_stock_item_company", "stock_transaction", "company_id, item_id"},
    {"idx_stock_item_company_date", "stock_transaction", "company_id, item_id, doc_date"},
    {"idx_order_company_type_deleted_date", "order_entry", "company_id, order_type, is_deleted, order_date"},
    {"idx_party_company_deleted_name", "party", "company_id, is_deleted, party_name"},
    {"idx_party_mobile_company", "party", "company_id, party_mobile"},
    {"idx_party_gstin_company", "party", "company_id, party_gstin"},
    {"idx_party_company_type_deleted", "party", "company_id, party_type, is_deleted"},
    {"idx_party_company_deleted", "party", "company_id, is_deleted"},
    {"idx_transactions_company_deleted", "transactions", "company_id, is_deleted"},
    {"idx_quopro_company_type_deleted_date", "quo_proforma", "company_id, doc_type, is_deleted, doc_date"},
    {"idx_quopro_doc_lookup", "quo_proforma", "company_id, doc_type, doc_number"},
    {"idx_txn_group", "transactions", "company_id, group_id"},
    {"idx_quopro_party_lookup", "quo_proforma", "company_id, party_id, doc_type, is_deleted"},
    {"idx_txn_company_fy_date", "transactions", "company_id, fy_id, transaction_date"},
    {"idx_txn_company_type", "transactions", "company_id, transaction_type"},
    {"idx_txn_reference", "transactions", "company_id, invoice_ref_no"},
    {"idx_txn_voucher", "transactions", "company_id, voucher_no"},
    {"idx_txnline_txn", "transaction_line", "transaction_id"},
    {"idx_txnline_account", "transaction_line", "account_id"},
    {"idx_txnline_party_account", "transaction_line", "party_account_id"},
    {"idx_invoice_report_lookup", "invoice", "company_id, doc_type, fy_id, status, is_deleted, doc_date"},
    {"idx_cdn_report_lookup", "credit_debit_note", "company_id, base_doc_type, doc_type, fy_id, status, is_deleted, doc_date"},
    {"idx_lineitem_doc", "line_item", "doc_id"},
    {"idx_lineitem_gst", "line_item", "company_id, item_hsn, gst_rate, gst_category"},
    {"idx_stock_item_lookup", "stock_transaction", "company_id, item_id, doc_type"},
    {"idx_account_company_type", "account", "company_id, account_type"},
    {"idx_tl_party_tx", "transaction_line", "party_account_id, transaction_id"},
    {"idx_transactions_date", "transactions", "fy_id, is_deleted, transaction_date"},
    {"idx_account_company_active", "account", "company_id, is_active"},
    {"idx_account_company_name", "account", "company_id, account_name"},
    {"idx_tenant_id_deleted", "tenant", "tenant_id, is_deleted"},
};

// The entry for idx_company_tenant becomes "CREATE INDEX IF NOT EXISTS idx_company_tenant ON
// company(tenant_id)". The first piece is made a std::string because two plain character pointers
// cannot be added together.
std::string createIndexSql(const IndexDef& index) {
    return std::string("CREATE INDEX IF NOT EXISTS ") + index.name + " ON " + index.table + "(" +
           index.columns + ")";
}

// Looks an index up by name so that the upgrade list repeats no definitions and cannot drift from
// the array. `name` is a std::string, so the comparison is of the characters, not of pointers. A
// name given here has to be spelled exactly as in the array.
std::string createIndexSql(const std::string& name) {
    for (const IndexDef& index : kIndexes) {
        if (name == index.name) return createIndexSql(index);
    }
    return {};  // unreachable for the fixed names below
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid;
// initialising a local static is also thread-safe. The order need not put parents first: invoice
// comes before the financial_year it refers to, because SQLite looks for the parent table when
// rows are written, not when the child table is created. If a statement throws,
// `bringToCurrentVersion` never reaches the line that sets user_version.
const std::vector<std::string>& AppSchema::createTableStatements() {
    static const std::vector<std::string> statements = {
        kTenant,     kCompany,        kAccount,        kParty,           kItem,
        kStockTransaction, kLineItem, kCategory,       kInvoice,         kQuoProforma,
        kOrderEntry, kFinancialYear,  kEwaybill,       kCreditDebitNote, kChallan,
        kEinvoice,   kTransactions,   kTransactionLine, kBankAccount,    kConfig,
    };
    return statements;
}

// These must run after the table statements, since CREATE INDEX fails on a table that is not
// there. An upgrade does not run this list, so an index meant for older files as well goes into
// `upgradeIndexStatements` too.
const std::vector<std::string>& AppSchema::createIndexStatements() {
    // The lambda is called on the spot, which lets a loop fill the static once instead of on each
    // call.
    static const std::vector<std::string> statements = [] {
        std::vector<std::string> out;
        for (const IndexDef& index : kIndexes) out.push_back(createIndexSql(index));
        return out;
    }();
    return statements;
}

// Finds a table's statement by its opening words, so those constants must keep this exact wording
// and spacing. The closing " (" makes the name match whole: without it, "transaction" would be
// taken for transactions. financial_year and einvoice are created without IF NOT EXISTS, so their
// text does not match and asking for either throws, as an unknown name does.
std::string AppSchema::createTableStatement(const std::string& table) {
    const std::string opening = "CREATE TABLE IF NOT EXISTS " + table + " (";
    for (const std::string& sql : createTableStatements()) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test that does not scan the whole statement.
        if (sql.rfind(opening, 0) == 0) return sql;
    }
    throw std::logic_error("No table " + table + " in the schema");
}

// Gives the statements for one table, in array order. SQLite drops a table's indexes along with
// the table, so code that rebuilds one needs these afterwards; the indexes behind UNIQUE and
// PRIMARY KEY come back with the CREATE TABLE itself. A table with no entry, such as category,
// gives an empty list, and so does a misspelt name: nothing is thrown here.
std::vector<std::string> AppSchema::createIndexStatements(const std::string& table) {
    std::vector<std::string> out;
    for (const IndexDef& index : kIndexes) {
        if (table == index.table) out.push_back(createIndexSql(index));
    }
    return out;
}

// SQLite has no ADD COLUMN IF NOT EXISTS, so on a file that already has the column the statement
// fails; `upgradeSchema` catches that, logs the second string and goes on with the next. They run
// before the upgrade indexes because idx_txn_group needs group_id. Existing rows read null for
// group_id and 0 for is_reversed. The list runs only for a file below `AppSchema::kVersion`, so a
// new entry takes effect only when that number rises.
const std::vector<AppSchema::TolerantAlter>& AppSchema::upgradeAlters() {
    static const std::vector<TolerantAlter> alters = {
        {"ALTER TABLE transactions ADD COLUMN group_id TEXT", "group_id may already exist"},
        {"ALTER TABLE transactions ADD COLUMN is_reversed INTEGER DEFAULT 0", "is_reversed may already exist"},
    };
    return alters;
}

// Unlike the alters above, these are checked against the table's real columns on each open,
// whatever the version, so a new entry needs no higher version number. Each must also stand in its
// CREATE TABLE. ADD COLUMN appends at the end, while a new invoice table has line_save before
// last_modified_by, so queries should name columns and not count on their position. The type text
// has to be one ADD COLUMN accepts: no UNIQUE, and no NOT NULL without a default.
const std::vector<AppSchema::AddedColumn>& AppSchema::addedColumns() {
    static const std::vector<AddedColumn> columns = {
        {"invoice", "line_save", "TEXT"},          {"order_entry", "line_save", "TEXT"},
        {"credit_debit_note", "line_save", "TEXT"}, {"quo_proforma", "line_save", "TEXT"},
        {"challan", "line_save", "TEXT"},          {"order_entry", "converted_to", "TEXT"},
    };
    return columns;
}

// Run after the alters, and harmless where the index already exists. An error here is not caught
// as it is for the alters: it leaves `upgradeSchema` before user_version is raised, so the file
// still counts as old at the next open.
const std::vector<std::string>& AppSchema::upgradeIndexStatements() {
    static const std::vector<std::string> statements = {
        createIndexSql("idx_txn_group"),
        createIndexSql("idx_item_sync"),
        createIndexSql("idx_party_sync"),
    };
    return statements;
}

}  // namespace qv
