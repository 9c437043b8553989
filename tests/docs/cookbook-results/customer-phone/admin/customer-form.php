<form method="post" action="save-customer.php">
  <label>Name <input name="name" maxlength="80"></label>
  <label>E-mail <input name="email" type="email" maxlength="120"></label>
  <label>Phone <input name="phone" maxlength="30"></label>
  <!-- fields end -->
  <button type="submit">Save</button>
</form>
