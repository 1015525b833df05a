/*
 * Holds what the page shows as reactive values, written by the controller and read by the widgets.
 * displayedInvoices is either the whole of monthInvoices or one day's part of it, while
 * selectedInvoices survives a change of month and so can span several.
 */
#pragma once

#include "app/components/accordions/standard_accordion/expansion_controller.h"
#include "app/features/invoices/domain/invoice_download.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

#include <QStringList>

// The Invoices page of one visit.
struct InvoicesState {
    palvo::RxList<InvoiceEntry> monthInvoices;
    palvo::RxList<InvoiceEntry> displayedInvoices;
    palvo::Rx<bool> isLoading{false};
    palvo::Rx<bool> isDayFilterOn{false};
    palvo::Rx<bool> isSelecting{false};
    palvo::Rx<bool> isDownloading{false};
    palvo::Rx<QString> monthKey;
    palvo::Rx<QString> selectedDay;
    palvo::Rx<QStringList> monthsWithInvoices;
    palvo::Rx<QStringList> dayLabels;
    palvo::RxList<InvoiceSelection> selectedInvoices;  // in the order of selection
    palvo::ExpansionController monthSelectorController;
};
