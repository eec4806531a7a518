// What each widget event of FCOMM runs: one function per event, handed to the panel
// that holds the widget. Each calls the handler of the same name in the core or the
// connection control at the edge (a conversion error goes to the application's error
// handler) and then shows the result. The meter's data and the timers enter in
// BrevastF.cpp.
#include "ui/BrevastF.h"

#include "ui/ChartView.h"

namespace valdrin {

std::function<void()> TFCOMM::runs(void (FcommCore::*handler)())
{
    return [this, handler] { handle([this, handler] { (core_.*handler)(); }); };
}

std::function<void()> TFCOMM::runs(void (ConnectionControl::*handler)())
{
    return [this, handler] { handle([this, handler] { ((*conn_).*handler)(); }); };
}

ConnectionRowEvents TFCOMM::connectionRowEvents()
{
    ConnectionRowEvents e;
    e.USBConClick = runs(&ConnectionControl::ClickUSBCon);
    e.COMConClick = runs(&ConnectionControl::ClickCOMCon);
    e.BitBtn1Click = [this] { BitBtn1Click(); };
    e.BtCOMClick = [this](int panel) { handle([&] { conn_->BtCOMClick(panel); }); };
    return e;
}

RecordingRowEvents TFCOMM::recordingRowEvents()
{
    RecordingRowEvents e;
    e.RecordNewClick = runs(&FcommCore::RecordNewClick);
    e.PrintClick = [this] { PrintClick(); };
    e.SpeedButton2Click = [this] { SpeedButton2Click(); };
    e.saveasClick = [this] { saveasClick(); };
    e.BtPrintClick = [this] { BtPrintClick(); };
    e.RepeatSetClick = [this](bool checked) { handle([&] { core_.btFillClick(FillSender::RepeatSet, checked); }); };
    e.RecordSIClick = [this](bool checked) { handle([&] { core_.RecordSIClick(checked); }); };
    e.RecordSITimeChange = intervalEditChange(IntervalEdit::RecordSITime);
    return e;
}

RecallPanelEvents TFCOMM::recallPanelEvents()
{
    RecallPanelEvents e;
    // The core runs the interval edit's change itself when the click sets the edits.
    e.RecallCheckClick = [this](bool checked) { handle([&] { core_.RecallCheckClick(checked); }); };
    e.RecallCheckExit = runs(&FcommCore::RecallCheckExit);
    e.TimeHKeyUp = runs(&FcommCore::TimeHKeyUp);
    e.TimeHChange = intervalEditChange(IntervalEdit::TimeH);
    e.TimeMChange = intervalEditChange(IntervalEdit::TimeM);
    e.TimeSChange = intervalEditChange(IntervalEdit::TimeS);
    e.TimeIntChange = intervalEditChange(IntervalEdit::TimeInt);
    return e;
}

// The interval edit and the four recall edits share one change handler.
std::function<void(const std::string&)> TFCOMM::intervalEditChange(IntervalEdit edit)
{
    return [this, edit](const std::string& text) { handle([&] { core_.RecordSITimeChange(edit, text); }); };
}

LimitsPanelEvents TFCOMM::limitsPanelEvents()
{
    LimitsPanelEvents e;
    e.SetmaxChange = [this](const std::string& text) { handle([&] { core_.SetmaxExit(text); }); };
    e.SetMinChange = [this](const std::string& text) { handle([&] { core_.SetMinExit(text); }); };
    e.SetMaxBClick = [this](bool checked) { handle([&] { core_.SetmaxExit(checked); }); };
    e.SetMinBClick = [this](bool checked) { handle([&] { core_.SetMinExit(checked); }); };
    return e;
}

OutsideControlsEvents TFCOMM::outsideControlsEvents()
{
    OutsideControlsEvents e;
    e.ReadBtnClick = runs(&ConnectionControl::ClickReadBtn);
    e.ClearBtnClick = runs(&ConnectionControl::ClearBtnClick);
    e.InfoBtnClick = runs(&ConnectionControl::InfoBtnClick);
    e.SetFeatureClick = runs(&ConnectionControl::SetFeatureClick);
    e.BTCon1Click = runs(&ConnectionControl::BTCon1Click);
    e.BtDiscon1Click = runs(&ConnectionControl::BtDiscon1Click);
    e.BtExit1Click = [this] { BtExit1Click(); };
    // The user's choice of a device line: the list shows it already.
    e.DevListBoxSelect = [this](int row) { conn_->DevListBoxClick(row); };
    return e;
}

MainMenuEvents TFCOMM::mainMenuEvents()
{
    MainMenuEvents e;
    e.COM11Click = runs(&ConnectionControl::COM11Click);
    e.COM21Click = runs(&ConnectionControl::COM21Click);
    e.COM31Click = runs(&ConnectionControl::COM31Click);
    e.COM41Click = runs(&ConnectionControl::COM41Click);
    e.START1Click = runs(&ConnectionControl::BTCon1Click);
    e.STOP1Click = runs(&ConnectionControl::BtDiscon1Click);
    e.FirstClick = runs(&FcommCore::BtFirstClick);
    e.PreviousClick = runs(&FcommCore::BTPreviousClick);
    e.NextClick = runs(&FcommCore::BtNextClick);
    e.LastClick = runs(&FcommCore::BTlastClick);
    e.NewClick = runs(&FcommCore::BtNewClick);
    e.SaveClick = [this] { Chtshow_->BtSaveClick(); };
    e.FillClick = runs(&FcommCore::FillClick);
    e.New1Click = runs(&FcommCore::RecordNewClick);
    e.Save1Click = [this] { saveasClick(); };
    e.N10001Click = runs(&FcommCore::N10001Click);
    e.N50001Click = runs(&FcommCore::N50001Click);
    e.N100001Click = runs(&FcommCore::N100001Click);
    e.N500001Click = runs(&FcommCore::N500001Click);
    e.N1000001Click = runs(&FcommCore::N1000001Click);
    e.limitessClick = runs(&FcommCore::limitessClick);
    e.EXIT1Click = [this] { BtExit1Click(); };
    return e;
}

} // namespace valdrin
